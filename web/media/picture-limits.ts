// How large a picture may be, and what the user is told about one that is too large or damaged.
import type { PixelSize } from '../render/picture-header';

/**
 * The most pixels a picture may have: what FFmpeg, which makes every picture's working copy, can
 * decode ((width + 128) × (height + 128) under 268 million), rounded down. The program frames a
 * picture from that copy (at most 5000 pixels on its longest side), so beyond it there is nothing
 * it can frame; a 100-megapixel panorama is well within.
 */
export const largestPicturePixels = 250_000_000;

export { largestPagePixels } from '../render/picture-file';

export function isTooLarge({ width, height }: PixelSize): boolean {
  return width * height > largestPicturePixels;
}

export function pictureTooLargeMessage(name: string, { width, height }: PixelSize): string {
  const megapixels = Math.round((width * height) / 1e6);
  return `"${name}" is ${width} × ${height} pixels (${megapixels} megapixels), more than the ` +
    `${largestPicturePixels / 1e6} megapixels Tesselon can frame. Save a smaller copy of it and add that.`;
}

export function damagedPictureMessage(name: string): string {
  return `"${name}" is damaged: part of the picture could not be read and shows as a flat colour. ` +
    'Replace it with a complete copy, or remove it from the movie.';
}
