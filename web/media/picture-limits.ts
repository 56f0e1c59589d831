// How large a picture may be, and what the user is told about one that is too large or damaged.
import type { PictureHeader, PixelSize } from '../render/picture-header';

/**
 * The most pixels a picture may have: what FFmpeg, which makes every picture's working copy, can
 * decode ((width + 128) × (height + 128) under 268 million), rounded down. The program frames a
 * picture from that copy (at most 5000 pixels on its longest side), so beyond it there is nothing
 * it can frame; a 100-megapixel panorama is well within.
 */
export const largestPicturePixels = 250_000_000;

export { largestPagePixels } from '../render/picture-file';

/**
 * The most a picture may cost once decoded: the largest picture of four 8-bit samples a pixel. A
 * picture of deeper or more samples costs more a pixel (a 16-bit RGBA PNG eight bytes), so fewer
 * of its pixels fit.
 */
export const largestPictureBytes = largestPicturePixels * 4;

/** A size without samples (a probe's) counts as four 8-bit samples a pixel. */
type Measured = PixelSize & Partial<Pick<PictureHeader, 'channels' | 'bytesPerSample'>>;

function decodedBytes({ width, height, channels = 4, bytesPerSample = 1 }: Measured): number {
  return width * height * channels * bytesPerSample;
}

export function isTooLarge(size: Measured): boolean {
  return size.width * size.height > largestPicturePixels || decodedBytes(size) > largestPictureBytes;
}

export function pictureTooLargeMessage(name: string, size: Measured): string {
  const { width, height, bytesPerSample = 1 } = size;
  const megapixels = Math.round((width * height) / 1e6);
  // Within the pixels but beyond the cost: the depth is what makes it too large.
  const deep = width * height <= largestPicturePixels
    ? ` at ${8 * bytesPerSample} bits a sample, as much as ${Math.round(decodedBytes(size) / 4e6)} megapixels of an ordinary photo`
    : '';
  return `"${name}" is ${width} × ${height} pixels (${megapixels} megapixels${deep}), more than the ` +
    `${largestPicturePixels / 1e6} megapixels Tesselon can frame. Save a smaller copy of it and add that.`;
}

export function damagedPictureMessage(name: string): string {
  return `"${name}" is damaged: part of the picture could not be read and shows as a flat colour. ` +
    'Replace it with a complete copy, or remove it from the movie.';
}
