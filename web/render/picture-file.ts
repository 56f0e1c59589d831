// Reading a picture file into a bitmap, on the page or on a worker.
import { headerBytes, pictureHeaderSize } from './picture-header';

/**
 * The most pixels the web view itself may decode: the bitmap alone takes four bytes a pixel, and
 * the preview and two picture workers may decode at once, so 40 megapixels keep the web process
 * far under a gigabyte. Working copies (at most 5000 pixels a side) are well within; a larger
 * picture is scaled down by FFmpeg first.
 */
export const largestPagePixels = 40_000_000;

/**
 * Fetches the picture at `url` and decodes it as a picture element shows it: turned upright by its
 * EXIF orientation. The web view decodes it away from the calling thread. Rejects when it cannot
 * be read, and before any decoding when its header states more than `largestPagePixels` (a file of
 * a few hundred bytes may claim 20000 × 20000) or no size at all.
 */
export async function decodePictureFile(url: string, signal?: AbortSignal): Promise<ImageBitmap> {
  const response = await fetch(url, { signal });
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  const blob = await response.blob();
  const size = pictureHeaderSize(new Uint8Array(await blob.slice(0, headerBytes).arrayBuffer()));
  if (!size || size.width * size.height > largestPagePixels) throw new Error('image');
  return createImageBitmap(blob, { imageOrientation: 'from-image' });
}
