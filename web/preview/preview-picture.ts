// Photos of the preview, decoded at the size it draws them and on a worker where the web view
// allows. Decoding a 3000 x 2000 photo on the page's thread held it for 100 to 200 ms at every new
// photo, and a full-size bitmap costs more again each time it is scaled onto the canvas.
import { decodeAtPreviewSize } from './picture-at-preview-size';
import type { DecodeAnswer, DecodeJob } from './preview-picture-worker';
import PictureDecoder from './preview-picture-worker.ts?worker&inline';

let decoder: { worker: Worker; waiting: Map<number, (answer: DecodeAnswer) => void> } | null = null;
/** Set once the worker could not do the work: from then on the page decodes. */
let workerUnsupported = false;
let nextJob = 1;

function startDecoder(): NonNullable<typeof decoder> | null {
  if (decoder || workerUnsupported) return decoder;
  try {
    const started = { worker: new PictureDecoder(), waiting: new Map<number, (answer: DecodeAnswer) => void>() };
    started.worker.onmessage = (event: MessageEvent<DecodeAnswer>) => {
      const settle = started.waiting.get(event.data.id);
      started.waiting.delete(event.data.id);
      settle?.(event.data);
    };
    started.worker.onerror = () => {
      for (const [id, settle] of started.waiting) settle({ id, ok: false, reason: 'unsupported' });
      started.waiting.clear();
    };
    decoder = started;
  } catch {
    workerUnsupported = true;
  }
  return decoder;
}

/** Where the last preview picture was decoded: for the tests and the benchmark. */
export const decodedOn = { last: '' as '' | 'worker' | 'page' };

/**
 * The preview's picture of the file at `url` (`decodeAtPreviewSize`), decoded on a worker when the
 * web view can, on the page otherwise. Rejects when the picture cannot be read.
 */
export async function decodePreviewPicture(url: string, signal?: AbortSignal): Promise<ImageBitmap> {
  const worker = startDecoder();
  if (worker) {
    const id = nextJob++;
    const answer = await new Promise<DecodeAnswer>((resolve) => {
      worker.waiting.set(id, resolve);
      worker.worker.postMessage({ id, url: new URL(url, location.href).href } satisfies DecodeJob);
    });
    if (answer.ok) {
      if (signal?.aborted) {
        answer.bitmap.close();
        throw new DOMException('Aborted', 'AbortError');
      }
      decodedOn.last = 'worker';
      return answer.bitmap;
    }
    // A picture the worker could not read is tried once on the page, which says for sure.
    if (answer.reason === 'unsupported') {
      workerUnsupported = true;
      decoder?.worker.terminate();
      decoder = null;
    }
  }
  const bitmap = await decodeAtPreviewSize(url, signal);
  decodedOn.last = 'page';
  return bitmap;
}
