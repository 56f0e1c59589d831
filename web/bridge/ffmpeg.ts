// Runs one FFmpeg job through the host, with optional progress for that job alone.
import type { MotionSource } from '../export/still-picture';
import { invokeShell, listenShell, stopListening, type Unlisten } from './shell-api';

export type ProgressCallback = (secs: number, speed: string) => void;

let jobCounter = 0;

// Jobs of an earlier page may still run after a reload, and the host refuses a second job of the
// same id, so ids of runs without one carry a mark of this page load as well as the counter.
const pageMark = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(36)).join('');

/** Runs FFmpeg with the caller's own arguments (the host puts its fixed ones in front) and
 * completes when FFmpeg has ended. Runs without an id get "job1-<mark>", "job2-<mark>", …, the mark
 * new at every page load; exports bring theirs. `motion`: framed stills whose moving frames the host
 * writes to FFmpeg as pipe:3, pipe:4, …
 * Rejects with the host's text, "Cancelled" after `cancelJob`. Shell only. */
export async function runFfmpeg(args: string[], onProgress?: ProgressCallback, jobId?: string,
  motion: readonly MotionSource[] = []): Promise<void> {
  const id = jobId ?? `job${++jobCounter}-${pageMark}`;
  let unlisten: Unlisten | undefined;
  if (onProgress) {
    // The subscription must stand before the job starts, or its first progress could be lost.
    unlisten = await listenShell('job-progress', (progress) => {
      if (progress.id === id) onProgress(progress.secs, progress.speed);
    });
  }
  try {
    await invokeShell('run_ffmpeg', motion.length > 0 ? { id, args, motion: [...motion] } : { id, args });
  } finally {
    if (unlisten) stopListening(unlisten);
  }
}
