// The size the preview decodes a photo at, and the decoding itself: the same on the page and on
// its decoding worker.
import { decodePictureFile } from '../render/picture-file';
import { previewLongSide } from './playback-plan';

/**
 * How many times the canvas's long side a photo's short side keeps: whichever way the photo is
 * turned and fitted, the slow zoom of the motions (12 %) and a little zoom more still get a pixel
 * of the photo for each pixel of the canvas.
 */
const previewDetail = 1.25;

/** The size a w x h photo is decoded at for the preview: never larger than it is. */
export function previewPictureSize(w: number, h: number): { width: number; height: number } {
  const scale = Math.min(1, (previewDetail * previewLongSide) / Math.max(1, Math.min(w, h)));
  return { width: Math.max(1, Math.round(w * scale)), height: Math.max(1, Math.round(h * scale)) };
}

/** The picture at `url` decoded and turned upright as the page decodes it, then scaled to its preview size. */
export async function decodeAtPreviewSize(url: string, signal?: AbortSignal): Promise<ImageBitmap> {
  const full = await decodePictureFile(url, signal);
  const { width, height } = previewPictureSize(full.width, full.height);
  if (width === full.width && height === full.height) return full;
  try {
    return await createImageBitmap(full, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high' });
  } finally {
    full.close();
  }
}
