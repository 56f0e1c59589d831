// A job's figure and speed from the progress of the FFmpeg runs that make it. One job is often
// several runs (photos framed one by one, pieces side by side, the sound, a last join), and some
// runs report nothing for long stretches (a GIF's palette is made from the whole movie before its
// first frame is written): the figure adds the runs up by their share of the work, so it moves
// whenever any run moves or ends, and the card can say which kind of work is going on.

export type ExportPhase = 'preparing' | 'titles' | 'framing' | 'palette' | 'encoding' | 'sound' | 'joining';

/** One run of a job, or one stretch of a run that reports nothing of its own. */
export interface RunShare {
  phase: ExportPhase;
  /** Its share of the job's work, in seconds of movie or their equivalent. */
  weight: number;
  /** Fraction of it done, 0..1. */
  done: number;
  running: boolean;
}

export interface JobFigures {
  progress: number;
  phase: ExportPhase;
  /** Seconds of movie made per second of waiting, two significant figures ("1.3x"); empty until meaningful. */
  speed: string;
  /** Seconds since the job started. */
  elapsed: number;
}

/** When several kinds of run go at once, the one named is the one the user waits for most. */
const shownFirst: readonly ExportPhase[] = ['joining', 'encoding', 'palette', 'framing', 'sound', 'titles', 'preparing'];

/** Below this much movie made, a speed says more about start-up than about the export. */
const speedFloorSecs = 0.5;

/** A speed written with two significant figures: 0.00514 gives "0.0051x", 2.318 "2.3x", 12.4 "12x". */
export function speedText(factor: number): string {
  if (!(factor > 0) || !Number.isFinite(factor)) return '';
  return `${Number(factor.toPrecision(2))}x`;
}

/** FFmpeg's or the device's speed text ("0.00514x", " 1.2x") rounded like `speedText`; other texts as they are. */
export function roundedSpeed(text: string): string {
  const match = /^\s*(\d+(?:\.\d+)?(?:e[-+]?\d+)?)x\s*$/i.exec(text);
  return match ? speedText(Number(match[1])) : text.trim();
}

/**
 * The card's figures from the runs' shares: the weighted fraction done (below 1 until the job
 * ends), the phase of the runs going now, and the speed from the seconds of movie made.
 */
export function jobFigures(runs: readonly RunShare[], elapsed: number, madeSecs: number, cap = 0.999): JobFigures {
  const whole = runs.reduce((sum, run) => sum + Math.max(0, run.weight), 0);
  const done = runs.reduce((sum, run) => sum + Math.max(0, run.weight) * Math.min(1, Math.max(0, run.done || 0)), 0);
  const progress = whole > 0 ? Math.min(cap, done / whole) : 0;
  const going = runs.filter((run) => run.running).map((run) => run.phase);
  const waiting = runs.find((run) => run.done < 1)?.phase;
  const phase = shownFirst.find((p) => going.includes(p)) ?? waiting ?? runs.at(-1)?.phase ?? 'encoding';
  const speed = madeSecs >= speedFloorSecs && elapsed > 0 ? speedText(madeSecs / elapsed) : '';
  return { progress, phase, speed, elapsed: Math.max(0, elapsed) };
}
