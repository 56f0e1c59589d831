// Paths and the URLs the web view loads local files from.
import { mediaBase } from './shell-api';
import { inShell } from './platform';

// Both hold their content in the page itself; an address that reaches out (http:, ftp:, …) is not
// a media path the program makes, and inside the shell a project file's path must never make the
// web view fetch anything: it goes to the media server, which serves local files or nothing.
const passThroughSchemes = ['blob:', 'data:'];

/** The address a picture, video or sound element uses for a media path: inside the shell a local
 * file goes through the shell's loopback media server (which serves byte ranges). */
export function mediaUrl(path: string): string {
  if (!inShell) return path;
  if (passThroughSchemes.some((scheme) => path.startsWith(scheme))) return path;
  return mediaBase() + encodeURIComponent(path);
}

/** Joins with the folder's own separator; the folder is used as it is. */
export function joinPath(folder: string, name: string): string {
  return folder.includes('\\') ? `${folder}\\${name}` : `${folder}/${name}`;
}

const lastSeparator = (path: string) => Math.max(path.lastIndexOf('\\'), path.lastIndexOf('/'));

/** The part before the last "\" or "/": the folder a file is in ("/" for a file at the root). */
export function folderOf(path: string): string {
  const cut = lastSeparator(path);
  return cut > 0 ? path.slice(0, cut) : path.slice(0, cut + 1);
}

/** The part after the last "\" or "/". */
export function baseName(path: string): string {
  return path.slice(lastSeparator(path) + 1);
}

/**
 * A file name stem made from a record id or other text: the text itself when it is only letters and
 * digits (what the program's own ids are), else a fixed-length hash of it. Names of files in the work
 * folder are built from ids found in project files; "../", "/" or a NUL in one must never reach a
 * path, and the hashed form (with a "-", which a kept text cannot hold) never equals a kept one.
 */
export function fileStem(text: string): string {
  if (/^[0-9A-Za-z]{1,64}$/.test(text)) return text;
  // 53-bit string hash (two 32-bit multiplicative lanes); collisions only join two crafted ids.
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  const hash = 4294967296 * (2097151 & h2) + (h1 >>> 0);
  return `id-${hash.toString(36)}`;
}

/** A file in the work folder named by a record id and a fixed ending ("_thumb.jpg", ".png"). */
export function workFilePath(folder: string, id: string, ending: string): string {
  return joinPath(folder, fileStem(id) + ending);
}
