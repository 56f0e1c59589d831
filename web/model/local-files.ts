// What a project may name as files. A project file is outside input, and its paths reach FFmpeg
// and the web view: a path must be a local file, and the derived files must be the ones
// preparation makes in the work folder, so that opening a project never fetches from the network
// or hands anything but a local file to a reader.

/** An absolute local path: no URL ("data:", "http:"), no relative path, nothing the system would cut at a NUL. */
export function isLocalPath(path: string): boolean {
  return path.startsWith('/') && !path.includes('\0');
}

/** The JPEG (or, for a picture that may be transparent, PNG) data URL preparation keeps as a
 * picture's thumbnail: Base64 alone after the comma. */
export function isThumbnailDataUrl(text: string): boolean {
  return /^data:image\/(jpeg|png);base64,[A-Za-z0-9+/]*={0,2}$/.test(text);
}

/**
 * A file directly in the work folder whose name preparation could have made: a file stem of
 * letters, digits and "-" (an id or its hashed form) and one of the given endings.
 */
export function isWorkFile(path: string, workFolder: string, endings: readonly string[]): boolean {
  if (workFolder === '') return false;
  const separator = workFolder.includes('\\') ? '\\' : '/';
  const prefix = workFolder + separator;
  if (!path.startsWith(prefix)) return false;
  const name = path.slice(prefix.length);
  return endings.some((ending) => name.endsWith(ending) && /^[0-9A-Za-z-]{1,80}$/.test(name.slice(0, -ending.length)));
}

/** The endings of the files preparation makes in the work folder, after the media's file stem. */
export const workFileEndings = {
  pngWork: '_work.png',
  jpegWork: '_work.jpg',
  thumb: '_thumb.jpg',
  proxy: '_proxy.mp4',
  wave: '_wave.png',
} as const;
