// Paths and the URLs the web view loads local files from.
import { mediaBase } from './shell-api';
import { inShell } from './platform';

const passThroughSchemes = ['blob:', 'data:', 'http:', 'https:'];

/** The address a picture, video or sound element uses for a media path: inside the shell a local
 * file goes through the shell's loopback media server (which serves byte ranges). */
export function mediaUrl(path: string): string {
  if (passThroughSchemes.some((scheme) => path.startsWith(scheme))) return path;
  if (!inShell) return path;
  return mediaBase() + encodeURIComponent(path);
}

/** Joins with the folder's own separator; the folder is used as it is. */
export function joinPath(folder: string, name: string): string {
  return folder.includes('\\') ? `${folder}\\${name}` : `${folder}/${name}`;
}

/** The part after the last "\" or "/". */
export function baseName(path: string): string {
  const cut = Math.max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  return path.slice(cut + 1);
}
