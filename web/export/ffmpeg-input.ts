import { isLocalPath } from '../model/local-files';

export function notALocalFileMessage(path: string): string {
  return `Tesselon reads only files on this computer, and "${path.slice(0, 200)}" is not one. Remove it from the project and add the file again.`;
}

/**
 * A media path as FFmpeg is given it after "-i": "file:" keeps a path from a project file from being
 * read as another protocol (a URL, "concat:", "subfile:"), and anything but an absolute local path
 * is refused: a "data:" URL holding an HLS playlist would make FFmpeg fetch its pieces from the
 * network, and FFmpeg resolves a relative path against wherever the program was started.
 */
export function ffmpegInput(path: string): string {
  if (!isLocalPath(path)) throw new Error(notALocalFileMessage(path));
  return `file:${path}`;
}
