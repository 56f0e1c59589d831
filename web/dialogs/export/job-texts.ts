// The words of a progress card: its state, its clock and the line naming the file and its encoder.
import type { ExportJob } from '../../export/export-job';
import { roundedSpeed, type ExportPhase } from '../../export/job-progress';
import { encoderWords } from './encoder-words';
import type { DialogPlatform } from './preset-choice';

const phaseWords: Record<ExportPhase, string> = {
  preparing: 'Waiting for files to be prepared',
  titles: 'Drawing the titles',
  framing: 'Framing photos',
  palette: 'Making the colour palette',
  encoding: 'Encoding',
  sound: 'Making the sound',
  joining: 'Joining the pieces',
};

/** Phases whose runs report nothing until they end: their percentage would stand still, the clock moves. */
export const unmeasuredPhases: readonly ExportPhase[] = ['palette', 'preparing'];

/** The words at the right of a job's first line. */
export function jobStateText(job: Pick<ExportJob, 'state' | 'progress' | 'speed' | 'phase'>): string {
  switch (job.state) {
    case 'waiting':
      return 'Waiting';
    case 'rendering': {
      const parts = job.phase ? [phaseWords[job.phase]] : [];
      if (!job.phase || !unmeasuredPhases.includes(job.phase)) parts.push(`${Math.round(job.progress * 100)}%`);
      const speed = roundedSpeed(job.speed);
      if (speed && speed !== 'N/A') parts.push(`${speed} speed`);
      return parts.join(' · ');
    }
    case 'done':
      return '✓ Ready';
    case 'cancelled':
      return 'Cancelled';
    case 'failed':
      return 'Failed';
  }
}

/** The line under the bar: where the file goes and what encodes it. */
export function jobFileLine(job: Pick<ExportJob, 'file' | 'encoder'>, platform: DialogPlatform): string {
  const where = platform === 'android' ? `Movies › Tesselon › ${job.file.slice(job.file.lastIndexOf('/') + 1)}` : job.file;
  return job.encoder ? `${where} · encoded by ${encoderWords(job.encoder)}` : where;
}

/** A stretch of time as a clock: 0:42, 12:05, 1:02:03. */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const two = (n: number) => String(n).padStart(2, '0');
  const [h, m, s] = [Math.floor(whole / 3600), Math.floor(whole / 60) % 60, whole % 60];
  return h > 0 ? `${h}:${two(m)}:${two(s)}` : `${m}:${two(s)}`;
}

/** Before this much done and this long, a remaining time is a guess from start-up alone. */
const estimateFrom = { progress: 0.05, seconds: 5 };

/** The time left, rounded as a person would say it. */
function leftText(seconds: number): string {
  if (seconds < 60) return `about ${Math.max(5, Math.ceil(seconds / 5) * 5)} s left`;
  return `about ${Math.round(seconds / 60)} min left`;
}

/** The clock line of a rendering job: time elapsed and, once it means something, the time left. */
export function jobTimeText(job: Pick<ExportJob, 'state' | 'progress' | 'phase' | 'elapsed'>): string {
  if (job.state !== 'rendering' || job.elapsed === undefined) return '';
  const parts = [`${clockText(job.elapsed)} elapsed`];
  const measured = !job.phase || !unmeasuredPhases.includes(job.phase);
  if (measured && job.progress >= estimateFrom.progress && job.elapsed >= estimateFrom.seconds) {
    parts.push(leftText((job.elapsed * (1 - job.progress)) / job.progress));
  }
  return parts.join(' · ');
}
