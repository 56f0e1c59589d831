// FFmpeg's picture reader takes a file name holding "%" ("beach%20day.jpg", "shot%d.png") for a
// numbered sequence and looks for other files, with or without "file:". "-pattern_type none" makes
// it read the one file, but only that reader knows the option: FFmpeg refuses it when another
// reader takes the file (a TIFF with two "%" patterns goes to its pipe reader). So a name with "%"
// of a kind the picture reader knows names that reader, and every other input is left alone.

/** Extensions FFmpeg 5.1's picture reader decodes on its own. */
const pictureReaderExtensions = new Set(['jpg', 'jpeg', 'png', 'bmp', 'tif', 'tiff', 'webp', 'gif']);

/** Input options that make FFmpeg read this one picture file, put before its "-i". */
export function literalPictureArgs(path: string): string[] {
  if (!path.includes('%')) return [];
  const extension = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
  return pictureReaderExtensions.has(extension) ? ['-f', 'image2', '-pattern_type', 'none'] : [];
}

/** Kinds of picture that may hold transparency (their working copies are PNG). */
export function keepsTransparency(path: string): boolean {
  return /\.(png|webp|gif|avif)$/i.test(path);
}
