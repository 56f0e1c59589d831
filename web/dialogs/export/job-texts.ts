// The words of a progress card: its state and the line naming the file and its encoder.
import type { ExportJob } from '../../export/export-job';
import { encoderWords } from './encoder-words';
import type { DialogPlatform } from './preset-choice';

/** The words at the right of a job's first line. */
export function jobStateText(job: Pick<ExportJob, 'state' | 'progress' | 'speed'>): string {
  switch (job.state) {
    case 'waiting':
      return 'Waiting';
    case 'rendering': {
      const percent = `${Math.round(job.progress * 100)}%`;
      return job.speed && job.speed !== 'N/A' ? `${percent} · ${job.speed} speed` : percent;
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
