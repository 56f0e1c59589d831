// The page's side of the picture workers: two of them, as preparation runs two records at a time.
import type { PictureAnswer, PictureJob } from './picture-worker';

export interface ScaledPicture {
  width: number;
  height: number;
  /** The working copy's Base64 payload. */
  work: string;
  /** The thumbnail as a JPEG data URL. */
  thumb: string;
}

interface PoolWorker {
  worker: Worker;
  waiting: Map<number, (answer: PictureAnswer) => void>;
}

const poolSize = 2;
let pool: PoolWorker[] | null = null;
/** Set once a worker said it cannot do the work: from then on the page does it. */
let unsupported = false;
let nextId = 1;

function startPool(): PoolWorker[] {
  if (pool) return pool;
  pool = [];
  if (typeof Worker === 'undefined') return pool;
  try {
    for (let i = 0; i < poolSize; i++) {
      const entry: PoolWorker = { worker: new Worker(new URL('./picture-worker.ts', import.meta.url), { type: 'module' }), waiting: new Map() };
      entry.worker.onmessage = (event: MessageEvent<PictureAnswer>) => {
        const settle = entry.waiting.get(event.data.id);
        entry.waiting.delete(event.data.id);
        settle?.(event.data);
      };
      // A worker that cannot start answers every waiting job as unsupported.
      entry.worker.onerror = () => {
        for (const [id, settle] of entry.waiting) settle({ id, ok: false, reason: 'unsupported' });
        entry.waiting.clear();
      };
      pool.push(entry);
    }
  } catch {
    pool = [];
  }
  return pool;
}

/**
 * The working copy and thumbnail of the picture at `url`, made on a worker. Null when this web view
 * cannot do that on a worker (the caller does it in the page); rejects with "image" when the
 * picture does not decode.
 */
export async function scalePictureOffThread(url: string, sizes: Omit<PictureJob, 'id' | 'url'>): Promise<ScaledPicture | null> {
  const workers = unsupported ? [] : startPool();
  if (workers.length === 0) return null;
  const entry = workers.reduce((a, b) => (b.waiting.size < a.waiting.size ? b : a));
  const id = nextId++;
  const answer = await new Promise<PictureAnswer>((resolve) => {
    entry.waiting.set(id, resolve);
    entry.worker.postMessage({ id, url, ...sizes } satisfies PictureJob);
  });
  if (answer.ok) return { width: answer.width, height: answer.height, work: answer.work, thumb: answer.thumb };
  if (answer.reason === 'unsupported') {
    unsupported = true;
    return null;
  }
  throw new Error('image');
}
