// A long movie exported as several short FFmpeg runs instead of one: the picture in pieces, each
// piece a run that opens only its own clips (so memory and start-up stay bounded however long the
// movie is, and pieces can run side by side on several cores), the sound once, and a last run that
// joins the pieces by stream copy and adds the sound. Each piece is its own encode with the same
// encoder arguments, so it starts on a key frame and the copy join needs no re-encoding. Pure: the
// export runner writes the files and runs the steps.
import { graphNumber } from '../model/graph-number';
import { movieLength } from '../model/timeline';
import { itemSpan } from '../model/frame';
import { buildExportGraph, buildStillFraming, clipsShownIn, exportBasis, type ExportGraphRequest } from './export-graph';
import { codecHas } from './codecs';
import { ffmpegInput } from './ffmpeg-input';
import { frameNumberAt } from './main-pieces';
import { outputSize, titleMetadata } from './output';
import { exportableProject } from './safe-project';
import { segmentRanges, type FrameRange } from './segments';
import { runBudget, type RunBudget, type ScheduledStep } from './run-schedule';
import type { MotionSource } from './still-picture';

/** Clips one piece may show at most: the pieces stay short, so that several run side by side and
 * the first frame comes within seconds. A clip under a transition at a piece's edge shows in both
 * pieces, but its picture is framed once (see `pictures`). */
export const clipsPerPiece = 2;

/** Containers whose files the concat demuxer joins by stream copy without a glitch. */
const joinable = new Set(['mp4', 'mov', 'mkv', 'webm']);

export interface SegmentedExportRequest extends Omit<ExportGraphRequest, 'window' | 'soundAlone' | 'graphPath' | 'framedStills'> {
  /** A temporary file beside the output for one step's result ("p0", …, "s0", "s1", …, "a"). */
  partPath: (name: string) => string;
  /** A work file (graph or join list) in the work folder. */
  workPath: (name: string) => string;
  maxClips?: number;
  /** The machine's cores (the web view's `navigator.hardwareConcurrency`). */
  cores: number;
  /** The machine's memory when the export starts (the host's `machine_resources`); left out where
   * it cannot be read. */
  memory?: { availableMB: number; totalMB: number };
}

/** One FFmpeg run: its arguments, its graph text and where to write it, what it makes and how long that is. */
export interface ExportStep extends ScheduledStep {
  args: string[];
  graph: string;
  graphPath: string;
  seconds: number;
  needs: string[];
  /** Framed stills whose moving frames the host writes to this run (run_ffmpeg's `motion`). */
  motion?: MotionSource[];
}

export interface SegmentedExport {
  /** What the runs may hold together, and what each holds (see run-schedule). */
  budget: RunBudget;
  /** Each still picture of the main track framed once, for the pieces that show it. */
  pictures: ExportStep[];
  pieces: ExportStep[];
  sound: ExportStep;
  /** Joins the pieces and the sound into the request's `out`; `list` is written to `listPath` first. */
  join: { args: string[]; list: string; listPath: string };
  duration: number;
  encoder: string | null;
  /** Every temporary file beside the output, for clean-up. */
  temporary: string[];
}

/** Movie frames an item over the picture may show on: a cut inside would split it. */
function heldRanges(request: SegmentedExportRequest, fps: number): FrameRange[] {
  const { overlays, texts } = request.project;
  // `enable=between(…)` includes the end: one frame more is held.
  return [...overlays, ...texts].map(itemSpan).map((s) => ({ from: frameNumberAt(s.start, fps), to: frameNumberAt(s.end, fps) + 1 }));
}

/**
 * The concat demuxer's list of the files, one line each, every path in single quotes with each
 * quote written as '\'' (FFmpeg's quoting); null when a path holds a line break, which ends a
 * line of the list whatever the quotes.
 */
export function concatList(paths: readonly string[]): string | null {
  if (paths.some((path) => /[\r\n]/.test(path))) return null;
  return paths.map((path) => `file '${ffmpegInput(path).replace(/'/g, "'\\''")}'\n`).join('');
}

/**
 * The runs of a segmented export, or null when the export should be one run: a format the copy
 * join does not suit (GIF, sound only) or a movie short enough to be one piece.
 */
export function segmentedExport(request: SegmentedExportRequest): SegmentedExport | null {
  const { settings } = request;
  if (!codecHas(settings.codec, 'pieces') || !joinable.has(settings.container)) return null;
  const project = exportableProject(request.project);
  const len = movieLength(project);
  if (!(len > 0)) return null;
  const size = outputSize(settings, project.width, project.height);
  if (!(size.w > 0 && size.h > 0)) return null;
  const F = (settings.fps > 0 && Number.isFinite(settings.fps) ? settings.fps : 0) || project.fps;
  const basis = exportBasis({ project, settings });
  const { plan } = basis;
  const bound = request.maxClips ?? clipsPerPiece;
  const ranges = segmentRanges(plan, frameNumberAt(len, F), heldRanges({ ...request, project }, F), bound);
  // Pieces beside an output whose folder's name holds a line break cannot be listed: one run.
  if (ranges.length < 2 || concatList([request.partPath('s0')]) === null) return null;

  const budget = runBudget(size.w, size.h, { cores: request.cores, availableMB: request.memory?.availableMB ?? null, totalMB: request.memory?.totalMB ?? null });
  // Each piece's encoder has the cores the schedule gives it (none given: its own choice).
  const base = { ...request, project, encoderThreads: budget.pieceThreads ?? undefined };
  // Framing a photo costs about a second on one core: done once, beside the pieces, not again in
  // each piece that shows it (a clip under a transition at a piece's edge shows in two).
  const framings = new Map<number, ExportStep>();
  const framing = (n: number): ExportStep | null => {
    if (!framings.has(n)) {
      const graphPath = request.workPath(`p${n}.txt`);
      const out = request.partPath(`p${n}`);
      const built = buildStillFraming({ ...base, graphPath, out }, n, basis);
      if (!built) return null;
      framings.set(n, { kind: 'picture', ...built, graphPath, out, seconds: 0, needs: [] });
    }
    return framings.get(n) ?? null;
  };
  let encoder: string | null = null;
  const pieces = ranges.map((window, i): ExportStep => {
    const graphPath = request.workPath(`s${i}.txt`);
    const out = request.partPath(`s${i}`);
    const framedStills = new Map<number, string>();
    for (const n of clipsShownIn(basis, window)) {
      const picture = framing(n);
      if (picture) framedStills.set(n, picture.out);
    }
    const built = buildExportGraph({ ...base, out, graphPath, window, framedStills }, basis);
    encoder = built.encoder;
    return { kind: 'piece', args: built.args, graph: built.graph, graphPath, out, seconds: (window.to - window.from) / F,
      needs: [...framedStills.values()], ...(built.motion.length > 0 ? { motion: built.motion } : {}) };
  });
  const pictures = [...framings.values()];
  const soundGraphPath = request.workPath('a.txt');
  const soundOut = request.partPath('a');
  const sound = buildExportGraph({ ...base, out: soundOut, graphPath: soundGraphPath, soundAlone: true }, basis);

  const listPath = request.workPath('pieces.txt');
  const args = ['-f', 'concat', '-safe', '0', '-i', ffmpegInput(listPath), '-i', ffmpegInput(soundOut), '-map', '0:v', '-map', '1:a', '-c', 'copy'];
  if (['mp4', 'mov'].includes(settings.container)) args.push('-movflags', '+faststart');
  args.push('-t', graphNumber(len), '-metadata', titleMetadata(project.name), request.out);
  return {
    budget,
    pictures,
    pieces,
    sound: { kind: 'sound', args: sound.args, graph: sound.graph, graphPath: soundGraphPath, out: soundOut, seconds: len, needs: [] },
    join: { args, list: concatList(pieces.map((p) => p.out)) ?? '', listPath },
    duration: len,
    encoder,
    temporary: [...pictures.map((p) => p.out), ...pieces.map((p) => p.out), soundOut],
  };
}

/**
 * The runs of a segmented export in the order to start them (see `stepsToStart`). The sound comes
 * first: it runs beside all the others (one core, little memory, and its loudness filter makes it
 * one of the longest runs). The longest pieces come next, so that no long piece is left running
 * alone at the end, each after the pictures it reads.
 */
export function runOrder(plan: SegmentedExport): ExportStep[] {
  const pictures = new Map(plan.pictures.map((p) => [p.out, p]));
  const pieces = [...plan.pieces].sort((x, y) => y.seconds - x.seconds);
  return [plan.sound, ...pieces.flatMap((piece) => {
    const framings = piece.needs.flatMap((need) => pictures.get(need) ?? []);
    for (const need of piece.needs) pictures.delete(need);
    return [...framings, piece];
  })];
}
