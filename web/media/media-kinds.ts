// Which file extensions are videos, pictures and sound.
import type { MediaKind } from '../model/project';

export const mediaExtensions: Readonly<Record<MediaKind, readonly string[]>> = Object.freeze({
  video: ['mp4', 'mov', 'm4v', 'mkv', 'avi', 'webm', 'mts', 'm2ts', 'mpg', 'mpeg', 'wmv', '3gp', 'flv', 'ts', 'mxf', 'ogv'],
  image: ['jpg', 'jpeg', 'png', 'webp', 'bmp', 'gif', 'heic', 'heif', 'tif', 'tiff', 'avif'],
  audio: ['mp3', 'wav', 'm4a', 'aac', 'flac', 'ogg', 'opus', 'wma', 'aiff', 'aif'],
});

const kindOrder: readonly MediaKind[] = ['video', 'image', 'audio'];

/** The text after the last "." of the path, lower-cased (the whole path when there is no dot). */
export function fileExtension(path: string): string {
  return path.slice(path.lastIndexOf('.') + 1).toLowerCase();
}

export function kindFromExtension(path: string): MediaKind | undefined {
  const extension = fileExtension(path);
  return kindOrder.find((kind) => mediaExtensions[kind].includes(extension));
}
