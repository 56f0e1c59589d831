// A long movie exported as several short FFmpeg runs instead of one: the picture in pieces, each
// piece a run that opens only its own clips (so memory and start-up stay bounded however long the
// movie is, and pieces can run side by side on several cores), the sound once, and a last run that
// joins the pieces by stream copy and adds the sound. Each piece is its own encode with the same
// encoder arguments, so it starts on a key frame and the copy join needs no re-encoding. Pure: the
// export runner writes the files and runs the steps.
import { graphNumber } from '../model/graph-number';
import { layoutMain, movieLength } from '../model/timeline';
import { itemSpan } from '../model/frame';
import { buildExportGraph, type ExportGraphRequest } from './export-graph';
import { ffmpegInput } from './ffmpeg-input';
import { frameAt, mainPieces } from './main-pieces';
import { outputSize } from './output';
import { exportableProject } from './safe-project';
import { segmentRanges, type FrameRange } from './segments';

/** Clips one piece may show at most. A run of two 12-megapixel photo clips peaks near 900 MB in
 * FFmpeg (the decoded photos, their blurred backgrounds, colour conversion), and decodes its photos
 * quickly enough to show its first frame within seconds. A clip under a transition at a piece's
 * edge is framed in both pieces: that costs less than it saves. */
export const clipsPerPiece = 2;

/** FFmpeg runs of one segmented export at once: two keep the export under 2 GB and use the cores. */
export const segmentRunsAtOnce = 2;

/** Containers whose files the concat demuxer joins by stream copy without a glitch. */
const joinable = new Set(['mp4', 'mov', 'mkv', 'webm']);
const pieceCodecs = new Set(['h264', 'hevc', 'av1', 'vp9', 'prores']);

export interface SegmentedExportRequest extends Omit<ExportGraphRequest, 'window' | 'soundAlone' | 'graphPath'> {
  /** A temporary file beside the output for one step's result ("s0", "s1", …, "a"). */
  partPath: (name: string) => string;
  /** A work file (graph or join list) in the work folder. */
  workPath: (name: string) => string;
  maxClips?: number;
}

/** One FFmpeg run: its arguments, its graph text and where to write it, what it makes and how long that is. */
export interface ExportStep {
  args: string[];
  graph: string;
  graphPath: string;
  out: string;
  seconds: number;
}

export interface SegmentedExport {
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
  return [...overlays, ...texts].map(itemSpan).map((s) => ({ from: frameAt(s.start, fps), to: frameAt(s.end, fps) + 1 }));
}

/** A line of a concat list naming one file, quoted as the demuxer reads it. */
const listLine = (path: string) => `file '${ffmpegInput(path).replace(/'/g, "'\\''")}'`;

/**
 * The runs of a segmented export, or null when the export should be one run: a format the copy
 * join does not suit (GIF, sound only) or a movie short enough to be one piece.
 */
export function segmentedExport(request: SegmentedExportRequest): SegmentedExport | null {
  const { settings } = request;
  if (!pieceCodecs.has(settings.codec) || !joinable.has(settings.container)) return null;
  const project = exportableProject(request.project);
  const len = movieLength(project);
  if (!(len > 0)) return null;
  const size = outputSize(settings, project.width, project.height);
  if (!(size.w > 0 && size.h > 0)) return null;
  const F = (settings.fps > 0 && Number.isFinite(settings.fps) ? settings.fps : 0) || project.fps;
  const plan = mainPieces(layoutMain(project.main), F);
  const bound = request.maxClips ?? clipsPerPiece;
  const ranges = segmentRanges(plan, frameAt(len, F), heldRanges({ ...request, project }, F), bound);
  if (ranges.length < 2) return null;

  const base = { ...request, project };
  let encoder: string | null = null;
  const pieces = ranges.map((window, i): ExportStep => {
    const graphPath = request.workPath(`s${i}.txt`);
    const out = request.partPath(`s${i}`);
    const built = buildExportGraph({ ...base, out, graphPath, window });
    encoder = built.encoder;
    return { args: built.args, graph: built.graph, graphPath, out, seconds: (window.to - window.from) / F };
  });
  const soundGraphPath = request.workPath('a.txt');
  const soundOut = request.partPath('a');
  const sound = buildExportGraph({ ...base, out: soundOut, graphPath: soundGraphPath, soundAlone: true });

  const listPath = request.workPath('pieces.txt');
  const args = ['-f', 'concat', '-safe', '0', '-i', ffmpegInput(listPath), '-i', ffmpegInput(soundOut), '-map', '0:v', '-map', '1:a', '-c', 'copy'];
  if (['mp4', 'mov'].includes(settings.container)) args.push('-movflags', '+faststart');
  args.push('-t', graphNumber(len), '-metadata', `title=${project.name}`, request.out);
  return {
    pieces,
    sound: { args: sound.args, graph: sound.graph, graphPath: soundGraphPath, out: soundOut, seconds: len },
    join: { args, list: pieces.map((p) => listLine(p.out)).join('\n') + '\n', listPath },
    duration: len,
    encoder,
    temporary: [...pieces.map((p) => p.out), soundOut],
  };
}
