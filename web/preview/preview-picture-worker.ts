// Decodes the preview's photos away from the page's thread and hands the bitmaps over.
import { decodeAtPreviewSize } from './picture-at-preview-size';

export interface DecodeJob {
  id: number;
  url: string;
}

export type DecodeAnswer =
  | { id: number; ok: true; bitmap: ImageBitmap }
  /** `unsupported`: this web view cannot decode on a worker; `image`: the picture did not decode. */
  | { id: number; ok: false; reason: 'unsupported' | 'image' };

interface WorkerScope {
  onmessage: ((event: MessageEvent<DecodeJob>) => void) | null;
  postMessage(answer: DecodeAnswer, transfer?: Transferable[]): void;
}
const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => {
  const { id, url } = event.data;
  if (typeof createImageBitmap === 'undefined') return scope.postMessage({ id, ok: false, reason: 'unsupported' });
  decodeAtPreviewSize(url).then(
    (bitmap) => {
      try {
        scope.postMessage({ id, ok: true, bitmap }, [bitmap]);
      } catch {
        // A bitmap this web view cannot hand over: the page decodes instead.
        bitmap.close();
        scope.postMessage({ id, ok: false, reason: 'unsupported' });
      }
    },
    () => scope.postMessage({ id, ok: false, reason: 'image' }),
  );
};
