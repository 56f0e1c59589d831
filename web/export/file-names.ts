// The names of the files an export writes (the movies and the upload kit): made from the movie's
// and the preset's names, safe for every file system, made of whole text only and never longer
// than a file name may be.

// Characters file systems refuse in a name.
const refusedInNames = /[\\/:*?"<>|]/g;
// Control characters (line breaks among them) and halves of a character pair: text no file name
// should hold, which FFmpeg's lists and the host could not carry whole. With the u flag a
// surrogate class matches only a half standing alone, never a whole pair.
const droppedFromNames = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]|\p{Cs}/gu;

/** Control characters and lone surrogates go, refused characters become underscores, blanks at the ends go; nothing left is "movie". */
export function safeFileName(text: string): string {
  return text.replace(droppedFromNames, '').replace(refusedInNames, '_').trim() || 'movie';
}

/** Common file systems (ext4, NTFS, APFS) take at most 255 bytes in one name. */
export const maxFileNameBytes = 255;

const utf8 = new TextEncoder();
/** Bytes the text takes in a file name (UTF-8). */
export const byteLength = (text: string): number => utf8.encode(text).length;

/** The longest start of `text` that fits in `bytes`, cut between whole characters. */
export function cutToBytes(text: string, bytes: number): string {
  let kept = '';
  let used = 0;
  // Iterating a string walks code points, so a surrogate pair is never split.
  for (const char of text) {
    const size = byteLength(char);
    if (used + size > bytes) break;
    kept += char;
    used += size;
  }
  return kept;
}

/**
 * "<movie><tail>", the tail ending in `extension`. A name over the limit loses the end of the
 * movie's name first, so that the files of one long-named movie still differ.
 */
function fittedName(movieName: string, tail: string, extension: string): string {
  const movie = safeFileName(movieName);
  const room = maxFileNameBytes - byteLength(tail);
  if (room >= 1 && byteLength(movie) > room) return `${cutToBytes(movie, room).trimEnd() || 'movie'}${tail}`;
  const name = movie + tail;
  if (byteLength(name) <= maxFileNameBytes) return name;
  // Only a tail of hundreds of bytes gets here: keep the extension, cut the rest.
  return cutToBytes(name.slice(0, name.length - extension.length), maxFileNameBytes - byteLength(extension)) + extension;
}

/** "<movie> - <preset>.<ext>". */
export function exportFileName(movieName: string, presetName: string, container: string): string {
  return fittedName(movieName, ` - ${safeFileName(presetName)}.${container}`, `.${container}`);
}

export interface KitFileNames {
  description: string;
  captions: string;
  thumbnail: string;
}

/** The upload kit's files, named after the movie as its movie files are. */
export function kitFileNames(movieName: string): KitFileNames {
  return {
    description: fittedName(movieName, ' - description.txt', '.txt'),
    captions: fittedName(movieName, ' - captions.srt', '.srt'),
    thumbnail: fittedName(movieName, ' - thumbnail.jpg', '.jpg'),
  };
}
