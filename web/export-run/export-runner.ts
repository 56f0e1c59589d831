// Runs the export dialog's jobs strictly one after another. On the desktop each job renders its
// title pictures, builds the FFmpeg graph, writes it into the work folder and runs FFmpeg through
// the host; phones and tablets take the device export instead. A failed job keeps its last error
// lines and the next job starts; a cancel stops the running job and marks the rest cancelled.
// Each job removes the work files it wrote when it ends, however it ends. After the last job,
// unless the user cancelled or no movie was made, the upload kit is written beside the movies.
import type { Project } from '../model/project';
import type { EditorStore } from '../model/store';
import { toast } from '../model/toasts';
import { isAudioOnlyCodec } from '../export/codecs';
import {
  cancelledMessage,
  errorMessage,
  exportPartPath,
  lastErrorLines,
  outputClashMessage,
  unreadableMediaMessage,
  patchJob,
  runningProgressCap,
  type ExportJob,
} from '../export/export-job';
import { jobFigures, type ExportPhase, type RunShare } from '../export/job-progress';
import { buildExportGraph, withEncoderThreads } from '../export/export-graph';
import { runOrder, segmentedExport, type ExportStep, type SegmentedExport } from '../export/segmented-export';
import { runScheduled } from '../export/run-schedule';
import { missingFilterMessage } from '../export/sound-chain';
import { outputSize } from '../export/output';
import type { MotionSource } from '../export/still-picture';
import { estimatedSizeMB, exportRoomMB, type ExportParts } from '../export/size-estimate';
import type { ExportSettings } from '../export/presets';
import {
  cannotWriteMessage, diskFullMessage, lacksRoom, missingFolderMessage, saysCannotWrite, saysDiskFull,
} from '../export/disk-trouble';
import { movieLength } from '../model/timeline';
import { captionsSrt, descriptionText, thumbnailSize, thumbnailTime } from '../export/upload-kit';
import { kitFileNames } from '../export/file-names';
import { renderTextPng } from '../render/draw-text';
import { cancelJob, fileExists, finishExport, freeSpace, machineResources, realPaths, toolsInfo, writeBase64, writeText } from '../bridge/commands';
import { deviceCall, deviceCallQuietly } from '../bridge/device-plugin';
import { exportOnDevice } from './device-export';
import { runFfmpeg } from '../bridge/ffmpeg';
import { fileStem, folderOf, joinPath } from '../bridge/paths';
import { isAndroid, isIOS, isMobile } from '../bridge/platform';
import { renderStill } from './render-still';
import { whenPrepared } from './prepared-media';
import { recordedWorkFiles, type WorkFiles } from './work-files';
import type { ToolsInfo } from '../bridge/shell-api';

export type JobsCallback = (jobs: ExportJob[]) => void;

export interface ExportRunRequest {
  /** The store whose project is exported; its playback stops for the run. */
  store: EditorStore;
  jobs: readonly ExportJob[];
  /** The folder the movies go to; the upload kit is written there too. */
  folder: string;
  /** Writes the upload kit after the last job unless the user cancelled. */
  uploadKit: boolean;
  /** Called with the whole job list after every change. */
  onJobs: JobsCallback;
  /** iOS only: also add each finished movie to the photo library. */
  photos?: boolean;
}

export interface ExportRun {
  /** Settles when every job has ended and the kit is written; never rejects. */
  done: Promise<void>;
  /** Stops the run: the running FFmpeg export is cancelled without waiting, later jobs never start. */
  cancel(): void;
}

/** What the user's cancel touches: whether it came, and the FFmpeg jobs running now. */
interface CancelState {
  requested: boolean;
  running: Set<string>;
}


export const uploadKitFailedMessage = 'The video is ready, but the extra upload files could not be written.';

/** The kit was not written because one of its files is a file the movie uses. */
class KitClash extends Error {}

const jpegBase64 = (canvas: HTMLCanvasElement, quality: number): string => {
  const url = canvas.toDataURL('image/jpeg', quality);
  return url.slice(url.indexOf(',') + 1);
};

interface JobContext {
  project: Project;
  info: ToolsInfo;
  index: number;
  job: ExportJob;
  photos: boolean;
  cancel: CancelState;
  change: (patch: Partial<ExportJob>) => void;
}

/** The runs of one job as they go: every change, and a tick each second, reach the card. */
interface JobProgress {
  /** The job's runs from now on, and the seconds of movie they have made so far. */
  set(runs: RunShare[], madeSecs?: () => number): void;
  /** Reports the runs' shares as they are now. */
  report(): void;
}

/** Between FFmpeg's reports (none at all while a GIF's palette is made) the clock still moves. */
const tickMs = 1000;

/** The room the export needs at its fullest moment, known once its runs are planned. */
interface Room {
  folder: string;
  neededMB: number;
}

/**
 * A missing folder, or a disk too full for the export at its fullest moment, refuses it before any
 * run; a run that fails for want of room, or because the folder cannot be written, says so instead
 * of FFmpeg's lines. The room is read after the failed run's files are gone: what the user has to
 * work with.
 */
async function runOnDesktop(context: JobContext): Promise<void> {
  // The card names its first phase at once, not only after the room on the disk is known.
  context.change({ phase: 'titles' });
  const folder = folderOf(context.job.file);
  if (!(await fileExists(folder))) throw new Error(missingFolderMessage(folder));
  const room: Room = { folder, neededMB: estimatedSizeMB(context.job.settings, context.project, movieLength(context.project)) };
  try {
    await renderWithProgress(context, room);
  } catch (error) {
    const text = errorMessage(error);
    if (saysDiskFull(text)) throw new Error(diskFullMessage(folder, (await freeSpace(folder)) ?? 0, room.neededMB));
    if (saysCannotWrite(text, folder)) throw new Error(cannotWriteMessage(folder));
    throw error;
  }
}

/** Refuses the export when the output's disk has less room than it needs at its fullest moment. */
async function ensureRoom(room: Room, settings: ExportSettings, project: Project, parts: ExportParts): Promise<void> {
  room.neededMB = exportRoomMB(settings, project, movieLength(project), parts);
  const free = await freeSpace(room.folder);
  if (free !== null && lacksRoom(free, room.neededMB)) throw new Error(diskFullMessage(room.folder, free, room.neededMB));
}

async function renderWithProgress(context: JobContext, room: Room): Promise<void> {
  const started = performance.now();
  let runs: RunShare[] = [{ phase: 'titles', weight: 1, done: 0, running: true }];
  let made = () => 0;
  const report = () => context.change(jobFigures(runs, (performance.now() - started) / 1000, made(), runningProgressCap));
  const progress: JobProgress = {
    set(next, madeSecs = () => 0) {
      runs = next;
      made = madeSecs;
      report();
    },
    report,
  };
  report();
  const timer = setInterval(report, tickMs);
  try {
    await renderOnDesktop(context, progress, room);
  } finally {
    clearInterval(timer);
  }
}

/** Draws the title pictures at the output's size into the paths `textPngs` names. */
async function writeTitlePictures(project: Project, size: { w: number; h: number }, textPngs: Record<string, string>, work: WorkFiles) {
  for (const text of project.texts) {
    if (Object.hasOwn(textPngs, text.id)) await work.writeBase64(textPngs[text.id], await renderTextPng(size.w, size.h, text));
  }
}

/** The export's work files are removed when it ends, however it ends. */
async function renderOnDesktop(context: JobContext, progress: JobProgress, room: Room): Promise<void> {
  const work = recordedWorkFiles();
  try {
    await renderWithWorkFiles(context, progress, room, work);
  } finally {
    await work.removeAll();
  }
}

async function renderWithWorkFiles({ project, info, index, job, cancel, change }: JobContext, progress: JobProgress, room: Room,
  work: WorkFiles): Promise<void> {
  const { settings } = job;
  const size = outputSize(settings, project.width, project.height);
  const stamp = `${Date.now().toString(36)}_${index}`;
  const textPngs: Record<string, string> = isAudioOnlyCodec(settings.codec)
    ? {}
    : Object.fromEntries(project.texts.map((text) => [text.id, joinPath(info.cache, `text_${stamp}_${fileStem(text.id)}.png`)]));
  const graphPath = joinPath(info.cache, `graph_${stamp}.txt`);
  // FFmpeg writes beside the output and the file takes the output's name only when it has ended
  // well: a failed or cancelled export leaves an earlier file of that name as it was.
  const part = exportPartPath(job.file, stamp);
  // The runs are sized from the machine as it is now: what other programs hold when the export starts.
  const machine = await machineResources();
  const segmented = segmentedExport({
    project,
    settings,
    encoders: info.encoders,
    out: part,
    textPngs,
    ffmpegVersion: info.version,
    // The pieces and the sound are the export's own temporary files, named as finish_export accepts.
    partPath: (name) => exportPartPath(job.file, `${stamp}${name}`),
    workPath: (name) => joinPath(info.cache, `export_${stamp}_${name}`),
    cores: machine?.cores ?? (navigator.hardwareConcurrency || 1),
    ...(machine ? { memory: { availableMB: machine.available / 2 ** 20, totalMB: machine.total / 2 ** 20 } } : {}),
    // The host moves framed stills for the pieces, at about half the cost of FFmpeg's filter.
    motionSources: true,
  });
  if (segmented) {
    const framedStillBytes = segmented.pictures.length * size.w * size.h * 1.5;
    await ensureRoom(room, settings, project, { pieced: true, framedStillBytes });
    await writeTitlePictures(project, size, textPngs, work);
    return runSegmented(segmented, { job, stamp, part, cancel, change, progress, work });
  }
  const graph = buildExportGraph({
    project,
    settings,
    encoders: info.encoders,
    out: part,
    graphPath,
    textPngs,
    ffmpegVersion: info.version,
  });
  await ensureRoom(room, settings, project, { pieced: false, framedStillBytes: 0 });
  await writeTitlePictures(project, size, textPngs, work);
  await work.writeText(graphPath, graph.graph);
  change({ encoder: graph.encoder });
  // A GIF's palette comes from every frame before the first is written: FFmpeg's first report
  // comes when it is made. That stretch is most of the work, as it draws the whole movie.
  const encoding: RunShare = { phase: isAudioOnlyCodec(settings.codec) ? 'sound' : 'encoding', weight: graph.duration, done: 0, running: true };
  const palette: RunShare | null = settings.codec === 'gif' ? { phase: 'palette', weight: 3 * graph.duration, done: 0, running: true } : null;
  if (palette) encoding.running = false;
  let made = 0;
  progress.set(palette ? [palette, encoding] : [encoding], () => made);

  try {
    await runJob(`export_${stamp}`, graph.args, cancel, (secs) => {
      if (palette) Object.assign(palette, { done: 1, running: false });
      encoding.running = true;
      made = Math.max(0, Math.min(graph.duration, secs));
      encoding.done = graph.duration > 0 ? made / graph.duration : 0;
      progress.report();
    });
  } catch (error) {
    // The job's own error is what the user needs to see, not a failure to tidy up after it.
    await finishExport(part, job.file, false).catch(() => undefined);
    throw error;
  }
  await finishExport(part, job.file, true);
}

/** Runs one FFmpeg job that the user's cancel stops, whenever the cancel comes. */
async function runJob(jobId: string, args: string[], cancel: CancelState, onProgress: (secs: number, speed: string) => void,
  motion: readonly MotionSource[] = []) {
  // A cancel that came while the titles were drawn, or while other pieces ran, has had no job to stop.
  if (cancel.requested) throw new Error(cancelledMessage);
  cancel.running.add(jobId);
  let cancelResent = false;
  try {
    await runFfmpeg(
      args,
      (secs, speed) => {
        // A cancel that reached the host before it had registered the job found nothing to stop.
        if (cancel.requested && !cancelResent) {
          cancelResent = true;
          void cancelJob(jobId).catch(() => undefined);
        }
        onProgress(secs, speed);
      },
      jobId,
      motion,
    );
  } finally {
    cancel.running.delete(jobId);
  }
}

interface SegmentedContext {
  job: ExportJob;
  stamp: string;
  part: string;
  cancel: CancelState;
  change: (patch: Partial<ExportJob>) => void;
  progress: JobProgress;
  work: WorkFiles;
}

/** The sound counts for this share of its length in the job's progress: it renders far faster than pictures. */
const soundWeight = 0.1;
/** Framing one photo counts as this many seconds of movie: about a second on one core, as a second of a piece. */
const framingWeight = 1;
/** What the card says while a run of each kind goes. */
const stepPhases = { sound: 'sound', picture: 'framing', piece: 'encoding' } as const satisfies Record<ExportStep['kind'], ExportPhase>;
/** The join copies the pieces: it counts for this share of the movie's length. */
const joinWeight = 0.02;

/**
 * A long movie: its sound runs from the start, and beside it its pictures are framed and its pieces
 * made as many at a time as the machine's cores and the export's memory allow (each piece once the
 * pictures it reads are framed; see run-schedule); then one run joins them.
 * The job's progress is the share of the movie's pictures (and, lightly, sound) done; a failed or
 * cancelled run stops the others, and every temporary file is removed however the job ends, each
 * framed picture as soon as the last piece that reads it has ended.
 */
async function runSegmented(plan: SegmentedExport, { job, stamp, part, cancel, change, progress, work }: SegmentedContext): Promise<void> {
  const steps = runOrder(plan);
  // Each run's share: the photos' framings count too, so the figure moves before the first piece ends.
  const shares = new Map(steps.map((step): [ExportStep, RunShare] => {
    const weight = { sound: soundWeight * step.seconds, picture: framingWeight, piece: step.seconds }[step.kind];
    return [step, { phase: stepPhases[step.kind], weight, done: 0, running: false }];
  }));
  const joining: RunShare = { phase: 'joining', weight: joinWeight * plan.duration, done: 0, running: false };
  // Several runs at once: the speed shown is the movie's seconds made per second of waiting.
  const madeSecs = () => plan.pieces.reduce((sum, piece) => sum + (shares.get(piece)?.done ?? 0) * piece.seconds, 0);
  progress.set([...shares.values(), joining], madeSecs);
  const advance = (share: RunShare, secs: number, seconds: number) => {
    share.done = seconds > 0 ? Math.min(1, Math.max(0, secs / seconds)) : 0;
    progress.report();
  };
  change({ encoder: plan.encoder });
  const remove = (paths: string[]) =>
    Promise.all(paths.map((path) => finishExport(path, job.file, false).catch(() => undefined)));
  const readers = new Map<string, number>();
  for (const need of plan.pieces.flatMap((piece) => piece.needs)) readers.set(need, (readers.get(need) ?? 0) + 1);
  try {
    for (const step of steps) await work.writeText(step.graphPath, step.graph);
    await work.writeText(plan.join.listPath, plan.join.list);
    const runStep = async (step: ExportStep, encoderThreads: number | null) => {
      const share = shares.get(step)!;
      share.running = true;
      const args = step.kind === 'piece' ? withEncoderThreads(step.args, encoderThreads) : step.args;
      try {
        await runJob(`export_${stamp}_${steps.indexOf(step)}`, args, cancel, (secs) => advance(share, secs, step.seconds),
          step.motion);
      } catch (error) {
        // One run failing ends the export: the others would be wasted work.
        for (const id of cancel.running) void cancelJob(id).catch(() => undefined);
        throw error;
      } finally {
        share.running = false;
      }
      advance(share, 1, 1);
      for (const need of step.needs) {
        const left = (readers.get(need) ?? 1) - 1;
        readers.set(need, left);
        if (left === 0) void remove([need]);
      }
    };
    await runScheduled(steps, plan.budget, runStep);
    joining.running = true;
    progress.report();
    await runJob(`export_${stamp}_join`, plan.join.args, cancel, (secs) => advance(joining, secs, plan.duration));
  } catch (error) {
    // The job's own error is what the user needs to see, not a failure to tidy up after it.
    await remove([...plan.temporary, part]);
    throw error;
  }
  await remove(plan.temporary);
  await finishExport(part, job.file, true);
}

async function runOnDevice({ project, info, job, photos, cancel, change }: JobContext): Promise<void> {
  const { settings } = job;
  change({ encoder: `${settings.codec}_${isAndroid ? 'mediacodec' : 'videotoolbox'}` });
  await exportOnDevice({
    project,
    settings,
    out: job.file,
    cache: info.cache,
    cancelled: () => cancel.requested,
    onProgress: (fraction, speed) => change({ progress: Math.min(runningProgressCap, fraction), speed }),
  });
  if (isAndroid) {
    // The gallery keeps its own copy; the working copy in the app's folder is not needed.
    await deviceCall('save_to_photos', { path: job.file });
    await deviceCallQuietly('remove', { path: job.file });
  } else if (isIOS && photos) {
    try {
      await deviceCall('save_to_photos', { path: job.file });
    } catch (error) {
      toast(`Saved in Files, but not added to Photos: Error: ${errorMessage(error)}`, 'bad', 8000);
    }
  }
}

/** The kit's files, in the export folder. */
function kitPaths(project: Project, folder: string): string[] {
  const names = kitFileNames(project.name);
  const captions = captionsSrt(project) ? [names.captions] : [];
  return [names.description, ...captions, names.thumbnail].map((name) => joinPath(folder, name));
}

/**
 * A path's real form, as the host resolves it (folders and links), for the files the run writes
 * and the files the movie uses: an output that is one of the movie's own files under another
 * spelling is found too.
 */
async function realPathOf(project: Project, outputs: readonly string[]): Promise<(path: string) => string> {
  const paths = [...new Set([...outputs, ...project.media.map((m) => m.path)])];
  const real = await realPaths(paths);
  const known = new Map(paths.map((path, i) => [path, real[i] ?? path]));
  return (path) => known.get(path) ?? path;
}

/** Writes the kit, adding each file to `written` once it is there, so a kit that fails halfway still says what it wrote. */
async function writeUploadKit(project: Project, folder: string, realPath: (path: string) => string, written: string[]): Promise<void> {
  // Like the movie, the kit never replaces a file the movie uses (a photo named "Trip - thumbnail.jpg").
  for (const path of kitPaths(project, folder)) {
    const clash = outputClashMessage(project, path, realPath);
    if (clash) throw new KitClash(clash);
  }
  const names = kitFileNames(project.name);
  const description = joinPath(folder, names.description);
  await writeText(description, descriptionText(project));
  written.push(description);
  const captions = captionsSrt(project);
  if (captions) {
    const path = joinPath(folder, names.captions);
    await writeText(path, captions);
    written.push(path);
  }
  const size = thumbnailSize(project);
  const still = await renderStill(project, thumbnailTime(project), size.width, size.height);
  const thumbnail = joinPath(folder, names.thumbnail);
  await writeBase64(thumbnail, jpegBase64(still, 0.92));
  written.push(thumbnail);
  if (isAndroid) {
    for (const path of written) {
      await deviceCall('save_to_photos', { path });
      await deviceCallQuietly('remove', { path });
    }
  }
}

/**
 * Runs every job, then writes the upload kit when asked. `done` settles when all is done; job
 * failures end up in the jobs and a kit failure in a notification, so the run itself never fails.
 */
export function runExports(request: ExportRunRequest): ExportRun {
  const cancel: CancelState = { requested: false, running: new Set() };
  return {
    done: runAll(request, cancel),
    cancel() {
      cancel.requested = true;
      for (const id of cancel.running) void cancelJob(id).catch(() => undefined);
    },
  };
}

async function runAll({ store, jobs, folder, uploadKit, onJobs, photos = false }: ExportRunRequest, cancel: CancelState): Promise<void> {
  // The whole run, kit included, exports the project as it was when the user pressed Export, each
  // file it uses as its preparation left it (see whenPrepared).
  let project = store.getState().project;
  store.setState({ playing: false });
  let current = [...jobs];
  const change = (index: number, patch: Partial<ExportJob>) => {
    current = patchJob(current, index, patch);
    onJobs(current);
  };
  const info = await toolsInfo().catch((error: unknown) => new Error(errorMessage(error)));
  const realPath = isMobile ? (path: string) => path : await realPathOf(project, [...jobs.map((j) => j.file), ...kitPaths(project, folder)]);

  for (let index = 0; index < current.length; index++) {
    if (cancel.requested) {
      change(index, { state: 'cancelled' });
      continue;
    }
    change(index, { state: 'rendering', progress: 0 });
    try {
      if (info instanceof Error) throw info;
      project = await whenPrepared(store, project, {
        onWaiting: () => change(index, { phase: 'preparing' }),
        cancelled: () => cancel.requested,
        cancelledError: () => new Error(cancelledMessage),
      });
      const job = current[index];
      const refusal = unreadableMediaMessage(project) ?? (isMobile ? null : missingFilterMessage(project.main, info.filters)) ??
        outputClashMessage(project, job.file, realPath);
      if (refusal) throw new Error(refusal);
      const context: JobContext = { project, info, index, job, photos, cancel, change: (patch) => change(index, patch) };
      if (isMobile) await runOnDevice(context);
      else await runOnDesktop(context);
      change(index, { state: 'done', progress: 1 });
    } catch (error) {
      const message = errorMessage(error);
      if (cancel.requested || message === cancelledMessage) change(index, { state: 'cancelled' });
      else change(index, { state: 'failed', error: lastErrorLines(message) });
    } finally {
      cancel.running.clear();
    }
  }

  // The kit goes beside a movie: with none made there is nothing to add it to, and no toast may say
  // that a video is ready.
  if (uploadKit && !cancel.requested && current.some((job) => job.state === 'done')) {
    const written: string[] = [];
    try {
      await writeUploadKit(project, folder, realPath, written);
    } catch (error) {
      if (error instanceof KitClash) {
        toast(`The video is ready, but the extra upload files were not written. ${error.message}`, 'bad', 8000);
      } else {
        // The notification stays short; the cause goes to the log for whoever looks into it.
        console.error('Upload kit:', error);
        toast(uploadKitFailedMessage, 'bad');
      }
    }
    // The progress view names only the files that were written, beside the movies that were.
    if (written.length > 0) {
      for (const [index, job] of [...current].entries()) if (job.state === 'done') change(index, { kitFiles: [...written] });
    }
  }
}
