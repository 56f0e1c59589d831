// The FFmpeg jobs of one media record's preparation, so that a preparation that runs out of time
// can stop the job it is waiting on (a file that never ends, FFmpeg stuck on a slow disk) and start
// no more.
import { cancelJob } from '../bridge/commands';
import { runFfmpeg } from '../bridge/ffmpeg';

export type RunJob = (args: string[]) => Promise<void>;

/** A run's failure because its scope was stopped or its job cancelled. */
export function isCancelled(error: unknown): boolean {
  return (error instanceof Error ? error.message : String(error)) === 'Cancelled';
}

export interface JobScope {
  run: RunJob;
  /** Cancels the running jobs; later runs fail at once. */
  stop(): void;
}

let scopes = 0;
const pageMark = Math.random().toString(36).slice(2, 8);

export function jobScope(): JobScope {
  const scope = `prep${++scopes}-${pageMark}`;
  const running = new Set<string>();
  let jobs = 0;
  let stopped = false;
  return {
    async run(args) {
      if (stopped) throw new Error('Cancelled');
      const id = `${scope}-${++jobs}`;
      running.add(id);
      try {
        await runFfmpeg(args, undefined, id);
      } finally {
        running.delete(id);
      }
    },
    stop() {
      stopped = true;
      for (const id of running) void cancelJob(id).catch(() => undefined);
    },
  };
}
