// The names of the files an export writes: made from the movie's and the preset's names, safe
// for every file system and never longer than a file name may be.
import { kitBaseName } from '../../export/upload-kit';

/** Characters file systems refuse become underscores, blanks at the ends go; nothing left is "movie". */
export function safeFileName(text: string): string {
  return kitBaseName(text).trim() || 'movie';
}

/** Common file systems (ext4, NTFS, APFS) take at most 255 bytes in one name. */
export const maxFileNameBytes = 255;

const utf8 = new TextEncoder();
const byteLength = (text: string): number => utf8.encode(text).length;

/** The longest start of `text` that fits in `bytes`, cut between whole characters. */
function cutToBytes(text: string, bytes: number): string {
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
 * "<movie> - <preset>.<ext>". A name over the limit loses the end of the movie's name first, so
 * that the files of two presets of one long-named movie still differ.
 */
export function exportFileName(movieName: string, presetName: string, container: string): string {
  const movie = safeFileName(movieName);
  const tail = ` - ${safeFileName(presetName)}.${container}`;
  const room = maxFileNameBytes - byteLength(tail);
  if (room >= 1 && byteLength(movie) > room) return `${cutToBytes(movie, room).trimEnd() || 'movie'}${tail}`;
  const name = movie + tail;
  if (byteLength(name) <= maxFileNameBytes) return name;
  // Only a preset name of hundreds of bytes gets here: keep the extension, cut the rest.
  const extension = `.${container}`;
  return cutToBytes(name.slice(0, name.length - extension.length), maxFileNameBytes - byteLength(extension)) + extension;
}
