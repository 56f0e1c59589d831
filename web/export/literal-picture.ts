// FFmpeg's picture reader takes a file name holding "%" ("beach%20day.jpg", "shot%d.png") for a
// numbered sequence and looks for other files, with or without "file:". When the file's own bytes
// say what it is, the reader of that kind of single picture takes it, which knows no patterns and
// does not go by the name's ending (a PNG named ".jpg" read as a JPEG fails to decode). Otherwise
// "-pattern_type none" makes the picture reader read the one file, but only that reader knows the
// option: FFmpeg refuses it when another reader takes the file (a TIFF with two "%" patterns goes
// to its pipe reader). So a name with "%" of a kind the picture reader knows names that reader, and
// every other input is left alone.
import type { PictureKind } from './picture-kind';

/** Extensions FFmpeg 5.1's picture reader decodes on its own. */
const pictureReaderExtensions = new Set(['jpg', 'jpeg', 'png', 'bmp', 'tif', 'tiff', 'webp', 'gif']);

/** FFmpeg's reader of one picture of each kind. */
const singlePictureReaders: Record<PictureKind, string> = {
  png: 'png_pipe', jpeg: 'jpeg_pipe', gif: 'gif', bmp: 'bmp_pipe', tiff: 'tiff_pipe', webp: 'webp_pipe',
};

/** Input options that make FFmpeg read this one picture file, put before its "-i"; `kind` is what its bytes hold. */
export function literalPictureArgs(path: string, kind: PictureKind | null = null): string[] {
  if (!path.includes('%')) return [];
  if (kind) return ['-f', singlePictureReaders[kind]];
  const extension = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
  return pictureReaderExtensions.has(extension) ? ['-f', 'image2', '-pattern_type', 'none'] : [];
}

/** Kinds of picture that may hold transparency (their working copies are PNG). */
export function keepsTransparency(path: string): boolean {
  return /\.(png|webp|gif|avif)$/i.test(path);
}
