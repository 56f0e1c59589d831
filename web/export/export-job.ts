// One queued export and the small rules for advancing it. Jobs are never changed in place:
// every change yields a new list in which only that job is a new record.
import { unreadableText, type Media, type Project } from '../model/project';
import type { ExportPhase } from './job-progress';
import type { ExportSettings } from './presets';
import { byteLength, cutToBytes, maxFileNameBytes } from './file-names';

export type ExportJobState = 'waiting' | 'rendering' | 'done' | 'failed' | 'cancelled';

export interface ExportJob {
  settings: ExportSettings;
  /** The preset's name, shown in the progress view. */
  label: string;
  /** Full path of the output file. */
  file: string;
  state: ExportJobState;
  /** Fraction done, below 1 until the job has ended. */
  progress: number;
  /** FFmpeg's speed text of the last progress event ("2.31x", "N/A"); empty at first. */
  speed: string;
  /** The encoder used; absent until known, null for exports without a video encoder. */
  encoder?: string | null;
  /** Only for `failed`: the last six lines of the error. */
  error?: string;
  /** While rendering: the kind of work going on now. */
  phase?: ExportPhase;
  /** Seconds since the job started, while it renders. */
  elapsed?: number;
  /** The upload kit's files written beside this job's file, once written. */
  kitFiles?: string[];
}

/** A new list in which job `index` is replaced by a copy with the patch laid over it. */
export function patchJob(jobs: readonly ExportJob[], index: number, patch: Partial<ExportJob>): ExportJob[] {
  return jobs.map((job, i) => (i === index ? { ...job, ...patch } : job));
}

/** The highest progress a running job shows: it reaches 1 only when it is done. */
export const runningProgressCap = 0.999;

/** Seconds done as a fraction of the movie, held below 1 while the job runs. */
export function progressFraction(secondsDone: number, duration: number): number {
  if (!(duration > 0) || !Number.isFinite(secondsDone)) return 0;
  return Math.min(runningProgressCap, Math.max(0, secondsDone / duration));
}

/** The last six lines of an error message, as the progress view shows them. */
export function lastErrorLines(message: string, count = 6): string {
  return message.split('\n').slice(-count).join('\n');
}

/** The message of whatever a failed step threw. */
export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null && 'message' in error) return String(error.message);
  return String(error);
}

export const cancelledMessage = 'Cancelled';

// A path's spelling can differ without naming another file: doubled separators, "." segments.
function comparablePath(path: string): string {
  const unified = path.replace(/\\/g, '/');
  const parts = unified.split('/').filter((part, i) => part !== '.' && (part !== '' || i === 0));
  return parts.join('/');
}

/**
 * The export would overwrite one of the project's own media files (FFmpeg is told to overwrite,
 * and a media file read and written at once is destroyed): the message to fail the job with,
 * or null when the output is safe. `realPath` gives a path's real form (folders and links
 * resolved, which the host knows); without it paths are compared as spelled.
 */
export function outputClashMessage(project: Pick<Project, 'media'>, output: string, realPath: (path: string) => string = (p) => p): string | null {
  const real = (path: string) => comparablePath(realPath(path));
  const target = real(output);
  const clash = project.media.find((m) => real(m.path) === target);
  if (!clash) return null;
  return `This export would overwrite "${clash.name}", which the movie uses. Choose another folder or file name.`;
}

/** The ids of the media files the movie's items use. */
export function usedMediaIds(project: Pick<Project, 'main' | 'overlays' | 'audio'>): Set<string> {
  return new Set([...project.main, ...project.overlays, ...project.audio].map((item) => item.mediaId));
}

/**
 * Pictures or sounds on the timeline that failed preparation (or are not prepared) would fail the
 * export after minutes of work: the message to refuse the export with before it starts, naming
 * every such file, or null when every file it uses can be read.
 */
export function unreadableMediaMessage(project: Pick<Project, 'media' | 'main' | 'overlays' | 'audio'>): string | null {
  const used = usedMediaIds(project);
  const names = (status: Media['status']) => project.media.filter((m) => m.status === status && used.has(m.id)).map((m) => m.name);
  const failed = names('failed');
  if (failed.length === 1) return unreadableText(failed[0]);
  if (failed.length > 1) return `${failed.join(', ')} cannot be read: replace or remove them`;
  const unprepared = names('processing');
  if (unprepared.length > 0) return `${unprepared.join(', ')} ${unprepared.length > 1 ? 'are' : 'is'} not prepared: add ${unprepared.length > 1 ? 'them' : 'it'} again`;
  return null;
}

/**
 * The file an export is written to until FFmpeg has ended well: the output's name with ".part-"
 * and the job's stamp before the extension, in the same folder ("My movie.part-lq3x9_0.mp4"), so
 * that a failed or cancelled export never destroys a good file of the output's name. An output
 * whose name is near the file system's limit gives up the end of its name (between whole
 * characters) so that the temporary name fits too. The host's finish_export accepts exactly this
 * form.
 */
export function exportPartPath(output: string, stamp: string): string {
  const nameStart = Math.max(output.lastIndexOf('/'), output.lastIndexOf('\\')) + 1;
  const dot = output.lastIndexOf('.');
  const extensionAt = dot > nameStart ? dot : output.length;
  const tail = `.part-${stamp}${output.slice(extensionAt)}`;
  const stem = output.slice(nameStart, extensionAt);
  const room = Math.max(0, maxFileNameBytes - byteLength(tail));
  return `${output.slice(0, nameStart)}${byteLength(stem) > room ? cutToBytes(stem, room) : stem}${tail}`;
}
