// A picture's working copy and thumbnail, made on a worker thread: decoding a 24-megapixel photo,
// scaling it and encoding some 17 million pixels as JPEG takes a second or more, and on the page's
// own thread the window would not answer meanwhile. The page keeps the same steps as a fallback.
import { scaledSize } from './picture-size';
import { blobDataUrl } from './blob-data-url';
import { decodePictureFile } from '../render/picture-file';

export interface PictureJob {
  id: number;
  url: string;
  workLongest: number;
  /** The working copy and thumbnail as PNG (a picture that may be transparent) rather than JPEG. */
  png: boolean;
  thumbLongest: number;
}

export type PictureAnswer =
  | { id: number; ok: true; width: number; height: number; work: string; thumb: string }
  /** `unsupported`: this web view cannot do the work on a worker; `image`: the picture did not decode. */
  | { id: number; ok: false; reason: 'unsupported' | 'image' };

interface WorkerScope {
  onmessage: ((event: MessageEvent<PictureJob>) => void) | null;
  postMessage(answer: PictureAnswer): void;
}
const scope = self as unknown as WorkerScope;

function scaled(bitmap: ImageBitmap, longest: number): OffscreenCanvas {
  const { width, height } = scaledSize(bitmap.width, bitmap.height, longest);
  const canvas = new OffscreenCanvas(width, height);
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('image');
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(bitmap, 0, 0, width, height);
  return canvas;
}

async function makePicture(job: PictureJob): Promise<PictureAnswer> {
  if (typeof OffscreenCanvas === 'undefined' || typeof createImageBitmap === 'undefined') {
    return { id: job.id, ok: false, reason: 'unsupported' };
  }
  let bitmap: ImageBitmap;
  try {
    bitmap = await decodePictureFile(job.url);
  } catch {
    return { id: job.id, ok: false, reason: 'image' };
  }
  try {
    const work = scaled(bitmap, job.workLongest);
    const thumb = scaled(bitmap, job.thumbLongest);
    const workBlob = await work.convertToBlob(job.png ? { type: 'image/png' } : { type: 'image/jpeg', quality: 0.93 });
    const thumbUrl = await blobDataUrl(await thumb.convertToBlob(job.png ? { type: 'image/png' } : { type: 'image/jpeg', quality: 0.8 }));
    const workUrl = await blobDataUrl(workBlob);
    return { id: job.id, ok: true, width: work.width, height: work.height, work: workUrl.slice(workUrl.indexOf(',') + 1), thumb: thumbUrl };
  } catch {
    // A canvas this web view cannot make or encode on a worker: the page does it instead.
    return { id: job.id, ok: false, reason: 'unsupported' };
  } finally {
    bitmap.close();
  }
}

scope.onmessage = (event) => {
  void makePicture(event.data).then((answer) => scope.postMessage(answer));
};
