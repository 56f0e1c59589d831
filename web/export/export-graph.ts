// A project and one export setting turned into everything FFmpeg needs for one export: the
// inputs, one filter graph that builds the finished picture and sound, and the output options.
// Pure: the export runner writes the graph to `graphPath` and runs FFmpeg with `args`.
import type { Media, OverlayItem, Project, TextItem } from '../model/project';
import { layoutMain, mediaById, movieLength, type LaidOutClip } from '../model/timeline';
import { mediaFile } from '../model/media-file';
import { itemSpan, overlayFadeLength, textFadeLength, textSlideAmount, type Span } from '../model/frame';
import { overlayRect } from '../render/overlays';
import { clipVideoChain, framedStillChain, movingStillChain, stillFramingChain, stillMotion, videoTimingFilters } from './clip-chain';
import { isAudioOnlyCodec, pixelFormatOf, soundEncoding } from './codecs';
import { frameNumberAt, mainPieces, type MainFrames, type MainPiece } from './main-pieces';
import { audioEncoderArgs, videoEncoderArgs, videoEncoderFor } from './encoders';
import { ffColour } from './ff-colour';
import { ffmpegInput } from './ffmpeg-input';
import { filterGraphOption } from './filter-option';
import { graphNumber } from '../model/graph-number';
import { transitionFields } from '../model/record-fields';
import { effectiveVideoKbps, evenSize, outputSize, titleMetadata } from './output';
import type { ExportSettings } from './presets';
import { exportableProject } from './safe-project';
import { mixBus, soundChain } from './sound-chain';
import { clipSource, mediaClock, soundSkip, type ClipSource } from './clip-source';
import { clipSoundFades, soundItemRepeats } from './sound-rules';
import {
  firstMotionPipe, framedStillInput, framedStillOutput, framesFor, motionSourceInput, repeatStill, stillInput, type MotionSource,
} from './still-picture';
import type { FrameRange } from './segments';

export interface ExportGraphRequest {
  project: Project;
  settings: ExportSettings;
  /** Encoder names that work on this computer (`encoders` of tools_info). */
  encoders: readonly string[];
  /** The output file. */
  out: string;
  /** The file the graph text will be written to. */
  graphPath: string;
  /** Text id to the path of its full-frame transparent title picture at the output size. */
  textPngs: Readonly<Record<string, string>>;
  /** The `version` line of tools_info: decides how FFmpeg is told to read the graph file. */
  ffmpegVersion?: string;
  /** Only these movie frames of the picture, without sound (one piece of a segmented export);
   * its ends must be cuts that `segmentRanges` allows. */
  window?: FrameRange;
  /** Only the sound, encoded as the export encodes it (the sound of a segmented export). */
  soundAlone?: boolean;
  /** Main clip (by its place on the track) to the file of its still picture framed beforehand
   * (`buildStillFraming`): the graph repeats that frame instead of framing the picture again. */
  framedStills?: ReadonlyMap<number, string>;
  /** The host makes the moving frames of framed stills with motion (`motion` of the graph): the
   * graph reads them from pipes instead of moving the picture itself. */
  motionSources?: boolean;
  /** Threads for the picture's encoder, where several FFmpeg runs share the cores; else its own choice. */
  encoderThreads?: number;
}

export interface ExportGraph {
  args: string[];
  graph: string;
  /** The movie length in seconds. */
  duration: number;
  /** The video encoder used; null for GIF and sound-only formats. */
  encoder: string | null;
  width: number;
  height: number;
  fps: number;
  /** The framed stills whose moving frames the host writes to this run's pipes, in pipe order. */
  motion: MotionSource[];
}

export const emptyTimelineMessage = 'The timeline is empty. Add photos, videos, titles or music first.';

export function noEncoderMessage(format: string): string {
  return `No ${format.toUpperCase()} encoder is available on this computer. Pick H.264 instead.`;
}

const g = graphNumber;

function pictureInput(media: Media, fps: number): string[] {
  return stillInput(mediaFile(media, 'full'), fps);
}

function videoInput(media: Media, from: number, seconds: number): string[] {
  return ['-ss', g(from), '-t', g(seconds), '-i', ffmpegInput(mediaFile(media, 'full'))];
}

/** A clip's video input up to its source time `out`, opened before its first instant (see clip-source). */
function clipInput(media: Media, source: ClipSource, out: number): string[] {
  return videoInput(media, source.seek, Math.max(0, out - source.seek));
}

/** Shows a layer only while the frame description has it on screen. */
const between = ({ start, end }: Span) => `enable='between(t,${g(start)},${g(end)})'`;

/** Settings numbers end up in filter text too: anything but a usable number is "keep the movie's". */
function safeSettings(s: ExportSettings): ExportSettings {
  const size = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) && x > 0 ? x : 0);
  return { ...s, width: size(s.width), height: size(s.height), fps: size(s.fps), videoKbps: size(s.videoKbps),
    audioKbps: size(s.audioKbps) };
}

/** What the steps below share: the export's shape, and the inputs, chains and sound labels so far. */
interface Assembly {
  basis: ExportBasis;
  project: Project;
  W: number;
  H: number;
  F: number;
  len: number;
  hasPicture: boolean;
  hasSound: boolean;
  soundOnly: boolean;
  /** The background as FFmpeg colour text. */
  background: string;
  /** The movie frames this graph renders. */
  window: FrameRange;
  framedStills: ReadonlyMap<number, string>;
  motionSources: boolean;
  motion: MotionSource[];
  inputs: string[][];
  chains: string[];
  voice: string[];
  music: string[];
}

/** Appends an input's arguments and gives its input number. */
function addInput(a: Assembly, args: string[]): number {
  return a.inputs.push(args) - 1;
}

/**
 * What every graph of one export reads: the project and settings as the export reads them, the
 * frame's size and rate, the main track's layout and pieces, and the media and items found by id
 * or time. A long export builds a graph for each of its pieces; made once, this keeps each piece's
 * graph as cheap as the piece is short, not as long as the whole movie.
 */
export interface ExportBasis {
  project: Project;
  settings: ExportSettings;
  W: number;
  H: number;
  F: number;
  movieLen: number;
  laidOut: LaidOutClip[];
  plan: MainFrames;
  /** Movie frame at which each piece of the plan starts, and the frame after the last. */
  pieceStarts: number[];
  media: ReadonlyMap<string, Media>;
  overlays: TimeIndex<OverlayItem>;
  texts: TimeIndex<TextItem>;
}

export function exportBasis(request: Pick<ExportGraphRequest, 'project' | 'settings'>): ExportBasis {
  const project = exportableProject(request.project);
  const settings = safeSettings(request.settings);
  const { w: W, h: H } = outputSize(settings, project.width, project.height);
  const F = settings.fps || project.fps;
  const laidOut = layoutMain(project.main);
  const plan = mainPieces(laidOut, F);
  const pieceStarts = [0];
  for (const p of plan.pieces) pieceStarts.push(pieceStarts[pieceStarts.length - 1] + pieceFrames(p));
  return { project, settings, W, H, F, movieLen: movieLength(project), laidOut, plan, pieceStarts, media: mediaById(project),
    overlays: timeIndex(project.overlays), texts: timeIndex(project.texts) };
}

export function buildExportGraph(request: ExportGraphRequest, basis: ExportBasis = exportBasis(request)): ExportGraph {
  const { project, settings, W, H, F, movieLen } = basis;
  const format = settings.codec;
  if (!(movieLen > 0)) throw new Error(emptyTimelineMessage);
  const { window: picked, soundAlone = false } = request;
  if ((picked || soundAlone) && (format === 'gif' || isAudioOnlyCodec(format))) {
    throw new Error('Only movie formats are rendered in pieces.');
  }
  const window = picked ?? { from: 0, to: frameNumberAt(movieLen, F) };
  // A piece's own clock starts at its first frame: items over the picture move with it.
  const len = picked ? (window.to - window.from) / F : movieLen;

  const soundOnly = isAudioOnlyCodec(format) || soundAlone;
  const a: Assembly = {
    basis, project: picked ? windowedItems(basis, window.from / F, len) : project, W, H, F, len, soundOnly,
    hasPicture: !soundOnly, hasSound: format !== 'gif' && !picked, window, framedStills: request.framedStills ?? new Map(),
    motionSources: request.motionSources ?? false, motion: [], background: ffColour(project.background), inputs: [], chains: [], voice: [], music: [],
  };
  const main = addMainTrack(a);
  let base = addOverlays(a, addBase(a, main.label, main.frames));
  if (a.hasPicture) {
    base = addTitles(a, request.textPngs, base);
    a.chains.push(format === 'gif'
      // One palette for the whole animation from the frames' differences, with ordered dithering.
      ? `[${base}]fps=${g(F)},split[g1][g2];[g1]palettegen=stats_mode=diff[pal];[g2][pal]paletteuse=dither=bayer:bayer_scale=4[vout]`
      : `[${base}]format=${pixelFormatOf(format)}[vout]`);
  }
  if (a.hasSound) addSoundOutput(a);

  const args = [...a.inputs.flat(), filterGraphOption(request.ffmpegVersion), request.graphPath];
  if (a.hasPicture) args.push('-map', '[vout]');
  if (a.hasSound) args.push('-map', '[aout]');
  let encoder: string | null = null;
  if (format === 'gif') {
    args.push('-loop', '0');
  } else if (a.hasPicture) {
    encoder = videoEncoderFor(format, request.encoders, settings.hardware);
    if (!encoder) throw new Error(noEncoderMessage(format));
    if (request.encoderThreads) args.push('-threads', String(request.encoderThreads));
    args.push(...videoEncoderArgs(format, encoder, effectiveVideoKbps(settings, F), F),
      '-color_range', 'tv', '-colorspace', 'bt709', '-color_primaries', 'bt709', '-color_trc', 'bt709');
  } else {
    args.push('-vn');
  }
  if (a.hasSound) args.push(...audioEncoderArgs(format, settings.container, settings.audioKbps));
  if (picked) {
    // Exactly the piece's frames, so that the joined pieces last as long as the movie.
    args.push('-an', '-frames:v', String(window.to - window.from), request.out);
  } else {
    if (['mp4', 'mov', 'm4a'].includes(settings.container) && !soundAlone) args.push('-movflags', '+faststart');
    // The sound alone is joined with the picture later: some sound keeps its start only in one container.
    const aloneIn = soundAlone ? soundEncoding(format, settings.container).aloneIn : undefined;
    if (aloneIn) args.push('-f', aloneIn);
    // The picture ends with the frame shown at the movie's end, as the joined pieces end: "-t" of
    // the movie's length drops a last frame that starts before the end and lasts past it. The
    // output is cut where that frame ends (the sound, cut to the length in the graph, may run on
    // there by the loudness filter's tail).
    const frames = window.to - window.from;
    if (a.hasPicture) args.push('-frames:v', String(frames), '-t', g(frames / F));
    else args.push('-t', g(len));
    args.push('-metadata', titleMetadata(project.name), request.out);
  }

  return { args, graph: a.chains.join(';\n'), duration: len, encoder, width: W, height: H, fps: F, motion: a.motion };
}

/**
 * A picture run's `args` with its encoder on `threads` threads, or on its own choice for null. The
 * encoder's options follow the run's last "-map", where `buildExportGraph` puts them.
 */
export function withEncoderThreads(args: readonly string[], threads: number | null): string[] {
  const options = args.lastIndexOf('-map') + 2;
  const kept = [...args];
  const at = kept.indexOf('-threads', options);
  if (at >= 0) kept.splice(at, 2);
  if (threads !== null) kept.splice(options, 0, '-threads', String(threads));
  return kept;
}

/**
 * One still picture of the main track framed at the export's size, as `buildExportGraph` frames
 * it, into one raw frame at `out`; null when that clip is not a still picture. A long export frames
 * each picture once this way, beside its other runs, and its pieces only repeat the frame.
 */
export function buildStillFraming(
  request: Pick<ExportGraphRequest, 'project' | 'settings' | 'ffmpegVersion' | 'graphPath' | 'out'>,
  clipIndex: number,
  basis: ExportBasis = exportBasis(request),
): { args: string[]; graph: string } | null {
  const { project, W, H, F } = basis;
  const clip = project.main[clipIndex];
  const media = clip && basis.media.get(clip.mediaId);
  if (!media || media.kind !== 'image') return null;
  const graph = stillFramingChain({ input: '0:v', output: 'framed', clip, media, width: W, height: H, fps: F,
    background: project.background, prefix: `c${clipIndex}` });
  const args = [...pictureInput(media, F), filterGraphOption(request.ffmpegVersion), request.graphPath,
    ...framedStillOutput('framed', request.out)];
  return { args, graph };
}

/**
 * The main track: each clip's chains, cut into pieces of whole frames and joined by transitions or
 * cuts (see main-pieces), and each clip's sound on the voice list. Returns the label of the joined
 * picture and its end in frames, or "" when no clip made one.
 */
function addMainTrack(a: Assembly): { label: string; frames: number } {
  const { project, W, H, F } = a;
  const { laidOut, plan } = a.basis;
  const pieces = piecesWithin(a.basis, a.window);
  const parts = clipParts(pieces);
  // A piece of the movie opens only the clips it shows; the sound alone reads every clip.
  const opened = a.soundOnly ? laidOut.map((_, n) => n) : [...new Set(clipsOf(pieces))].sort((x, y) => x - y);
  const streams = new Map<number, ClipStream>();
  opened.forEach((n) => {
    const lc = laidOut[n];
    const { clip } = lc;
    const media = a.basis.media.get(clip.mediaId);
    const usable = media && media.kind !== 'audio';
    const clipSound = usable && media.kind === 'video' && media.hasAudio && !clip.mute && clip.volume > 0;
    if (a.soundOnly && !clipSound) return;
    const framed = media?.kind === 'image' && a.hasPicture ? a.framedStills.get(n) : undefined;
    // The clip lasts exactly its frames, so that every piece cut from it is whole.
    const length = (plan.spans[n].end - plan.spans[n].start) / F;
    // A framed still starts where the pieces start reading it and its moving frames end where they
    // stop: its motion costs most of an export, and a piece that shows only the head of the next
    // clip under a transition reads a fraction of its frames.
    const read = parts.get(n);
    const from = framed && read ? firstPartFrame(read) : 0;
    const moving = framed && a.motionSources ? stillMotion({ clip, length, fps: F, from }) : null;
    const motion = moving && read ? { ...moving, frames: Math.min(moving.frames, lastPartFrame(read) - from) } : moving;
    if (framed && motion) a.motion.push({ still: framed, width: W, height: H, ...motion });
    const source = usable && media.kind === 'video' ? clipSource(clip.in, media.fps, mediaClock(media)) : null;
    const input = !usable ? -1 : addInput(a, framed ? (motion ? motionSourceInput(firstMotionPipe + a.motion.length - 1, W, H, F)
      : framedStillInput(framed, W, H, F))
      : source ? clipInput(media, source, clip.out) : pictureInput(media, F));
    if (a.hasPicture) {
      const label = `v${n}`;
      const request = { input: `${input}:v`, output: label, clip, length, fps: F };
      a.chains.push(motion ? movingStillChain({ ...request, from }) : framed ? framedStillChain({ ...request, from })
        : usable ? clipVideoChain({ ...request, media, width: W, height: H, background: project.background, prefix: `c${n}`,
          sourceOffset: source?.pictureLead ?? 0 })
        // A clip whose media is gone keeps its time as background, as the preview shows it, so
        // that later transitions, titles and sound stay where they belong.
        : `color=c=${a.background}:s=${W}x${H}:r=${g(F)}:d=${g(length)},trim=duration=${g(length)},setsar=1,format=yuv420p[${label}]`);
      streams.set(n, { label, from });
    }
    if (a.hasSound && clipSound) {
      // Clip sound always fades a little, and cross-fades through every transition. It starts with
      // the clip's first frame, which comes up to a frame after the clip's start when that falls
      // between two frames (after media whose length is not whole frames).
      const span = plan.spans[n];
      a.chains.push(soundChain({
        input, label: `ma${n}`, speed: clip.speed, length: (span.end - span.start) / F, volume: clip.volume, start: span.start / F,
        skip: source ? soundSkip(source, clip.speed) : 0,
        ...clipSoundFades(laidOut, n),
      }));
      a.voice.push(`ma${n}`);
    }
  });
  if (!a.hasPicture || pieces.length === 0) return { label: '', frames: 0 };
  const frames = pieces.reduce((sum, p) => sum + pieceFrames(p), 0);
  return { label: joinPieces(a, plan, pieces, parts, streams), frames };
}

/** The main clips whose frames the pieces show, by their place on the track. */
const clipsOf = (pieces: readonly MainPiece[]) => pieces.flatMap((p) => (p.kind === 'blend' ? [p.clip - 1, p.clip] : [p.clip]));

/** The main clips a window of the movie shows (its ends must be cuts that `segmentRanges` allows). */
export function clipsShownIn(basis: ExportBasis, window: FrameRange): number[] {
  return [...new Set(clipsOf(piecesWithin(basis, window)))].sort((x, y) => x - y);
}

const pieceFrames = (p: MainPiece) => (p.kind === 'alone' ? p.to - p.from : p.frames - p.skip);

/** The first index whose value is at least `frame`, in values that rise. */
function firstAtLeast(values: readonly number[], frame: number): number {
  let low = 0;
  let high = values.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (values[mid] < frame) low = mid + 1;
    else high = mid;
  }
  return low;
}

/** The pieces whose frames lie in the window; a piece across its edge means the window is not at a cut. */
function piecesWithin(basis: ExportBasis, window: FrameRange): MainPiece[] {
  const { plan, pieceStarts } = basis;
  const count = plan.pieces.length;
  // Every piece has at least one frame, so the starts rise and only the piece before each edge can cross it.
  const across = (frame: number) => {
    const i = firstAtLeast(pieceStarts, frame) - 1;
    return i >= 0 && i < count && pieceStarts[i + 1] > frame;
  };
  if (across(window.from) || across(window.to)) {
    throw new Error(`A piece of the movie must start and end at a cut (frames ${window.from} to ${window.to}).`);
  }
  const first = Math.min(count, firstAtLeast(pieceStarts, window.from));
  const end = Math.min(count, Math.max(first, firstAtLeast(pieceStarts, window.to)));
  return plan.pieces.slice(first, end);
}

/** Items over the picture by time: their order by start, and the longest of them. */
interface TimeIndex<T> {
  byStart: { item: T; n: number }[];
  starts: number[];
  longest: number;
}

function timeIndex<T extends { start: number; duration: number }>(items: readonly T[]): TimeIndex<T> {
  const byStart = items.map((item, n) => ({ item, n })).sort((x, y) => x.item.start - y.item.start || x.n - y.n);
  return { byStart, starts: byStart.map((e) => e.item.start), longest: items.reduce((most, item) => Math.max(most, item.duration), 0) };
}

/** The items that show in a piece of `length` seconds from `offset`, in list order, timed from its start. */
function itemsWithin<T extends { start: number; duration: number }>(index: TimeIndex<T>, offset: number, length: number): T[] {
  // Only items starting at most the longest item's length before the piece can reach into it.
  const from = firstAtLeast(index.starts, offset - index.longest);
  const candidates: { item: T; n: number }[] = [];
  for (let i = from; i < index.byStart.length && index.starts[i] < offset + length; i++) {
    const { item } = index.byStart[i];
    if (item.start + item.duration > offset) candidates.push(index.byStart[i]);
  }
  return candidates.sort((x, y) => x.n - y.n).map(({ item }) => ({ ...item, start: item.start - offset }));
}

/** The items over the picture that show in a piece of `length` seconds from `offset`, timed from its start. */
function windowedItems(basis: ExportBasis, offset: number, length: number): Project {
  return { ...basis.project, overlays: itemsWithin(basis.overlays, offset, length), texts: itemsWithin(basis.texts, offset, length) };
}

/** A stretch of one clip's frames a piece shows: [from, to) in the clip's own frames. */
interface ClipPart {
  from: number;
  to: number;
  label: string;
}

/** Which parts of each clip the pieces read, by clip. */
function clipParts(pieces: readonly MainPiece[]): Map<number, ClipPart[]> {
  const parts = new Map<number, ClipPart[]>();
  const part = (clip: number, from: number, to: number, name: string) => {
    if (!parts.has(clip)) parts.set(clip, []);
    parts.get(clip)!.push({ from, to, label: `${name}${clip}` });
  };
  for (const piece of pieces) {
    if (piece.kind === 'alone') part(piece.clip, piece.from, piece.to, 'a');
    else {
      part(piece.clip - 1, piece.tailFrom, piece.tailFrom + piece.frames, 't');
      part(piece.clip, 0, piece.frames, 'h');
    }
  }
  return parts;
}

/** The first frame of the clip any piece reads. */
const firstPartFrame = (parts: readonly ClipPart[]) => Math.min(...parts.map((p) => p.from));

/** The frame after the last of the clip any piece reads. */
const lastPartFrame = (parts: readonly ClipPart[]) => Math.max(...parts.map((p) => p.to));

/** A clip's frames as one stream, from the clip's frame `from` on. */
interface ClipStream {
  label: string;
  from: number;
}

/** Cuts each clip stream into its pieces, blends the transitions, and joins all pieces in order. */
function joinPieces(a: Assembly, plan: MainFrames, pieces: readonly MainPiece[], parts: ReadonlyMap<number, ClipPart[]>,
  streams: ReadonlyMap<number, ClipStream>): string {
  const { F } = a;
  const shown: string[] = [];
  for (const piece of pieces) {
    if (piece.kind === 'alone') {
      shown.push(`a${piece.clip}`);
      continue;
    }
    const n = piece.clip;
    const tail = `t${n - 1}`;
    const head = `h${n}`;
    const kind = a.project.main[n].transition?.kind ?? transitionFields.kind.initial;
    // Both sides repeat their last frame for ever, so the blend never sees an input end; the trim
    // then keeps exactly the transition's frames.
    const hold = 'tpad=stop_mode=clone:stop=-1';
    a.chains.push(`[${tail}]${hold}[${tail}p];[${head}]${hold}[${head}p];` +
      `[${tail}p][${head}p]xfade=transition=${kind}:duration=${g(piece.frames / F)}:offset=0,` +
      `trim=start_frame=${piece.skip}:end_frame=${piece.frames},setpts=PTS-STARTPTS[x${n}]`);
    shown.push(`x${n}`);
  }
  // Where each label stands among those shown.
  const shownAt = new Map<string, number>();
  shown.forEach((label, i) => {
    if (!shownAt.has(label)) shownAt.set(label, i);
  });
  streams.forEach(({ label: stream, from: start }, n) => {
    const list = (parts.get(n) ?? []).map((p) => ({ ...p, from: p.from - start, to: p.to - start }));
    const whole = list.length === 1 && list[0].from === 0 && list[0].to === plan.spans[n].end - plan.spans[n].start - start;
    if (whole) {
      // The piece is the clip itself: its label stands for the stream.
      const i = shownAt.get(list[0].label) ?? -1;
      if (i >= 0) shown[i] = stream;
      else a.chains.push(`[${stream}]null[${list[0].label}]`);
      return;
    }
    if (list.length === 0) {
      // Wholly under transitions on both sides: nothing of it is shown.
      a.chains.push(`[${stream}]nullsink`);
      return;
    }
    const outs = list.length === 1 ? [stream] : list.map((_, i) => `${stream}s${i}`);
    const cuts = list.map((p, i) => `[${outs[i]}]trim=start_frame=${p.from}:end_frame=${p.to},setpts=PTS-STARTPTS[${p.label}]`);
    if (list.length > 1) cuts.unshift(`[${stream}]split=${list.length}${outs.map((o) => `[${o}]`).join('')}`);
    a.chains.push(cuts.join(';'));
  });
  if (shown.length === 1) return shown[0];
  // concat gives its own time base (1/1000000); fps brings back the one every other stream has.
  a.chains.push(`${shown.map((l) => `[${l}]`).join('')}concat=n=${shown.length}:v=1:a=0,fps=${g(F)}[track]`);
  return 'track';
}

/** The picture under everything, lasting the movie's length: the main track, padded, or the background. */
function addBase(a: Assembly, main: string, mainFrames: number): string {
  if (!a.hasPicture) return main;
  const { W, H, F, len } = a;
  if (!main) {
    a.chains.push(`color=c=${a.background}:s=${W}x${H}:r=${g(F)}:d=${g(len)},format=yuv420p[base]`);
    return 'base';
  }
  const missing = a.window.to - a.window.from - mainFrames;
  if (missing <= 0) return main;
  a.chains.push(`[${main}]tpad=stop_mode=add:stop=${missing}:color=${a.background}[base]`);
  return 'base';
}

/** Picture-in-picture items laid over the base in list order, and their sound. Returns the new base. */
function addOverlays(a: Assembly, base: string): string {
  const { project, W, H, F } = a;
  project.overlays.forEach((item, n) => {
    const media = a.basis.media.get(item.mediaId);
    if (!media || media.kind === 'audio' || !(item.duration > 0)) return;
    const fl = overlayFadeLength(item);
    const heard = a.hasSound && media.kind === 'video' && media.hasAudio && item.volume > 0;
    let input = -1;
    // A video over the picture starts from one instant of its source, picture and sound, as a main clip does.
    const source = media.kind === 'video' ? clipSource(item.in, media.fps, mediaClock(media)) : null;
    if (a.hasPicture) {
      input = addInput(a, source ? clipInput(media, source, item.in + item.duration) : pictureInput(media, F));
      const rect = overlayRect(item, media.width, media.height, W, H);
      const still = !source;
      const filters = [...(source ? videoTimingFilters({ lead: source.pictureLead, speed: 1, fps: F, sourceFps: media.fps }) : ['setpts=PTS-STARTPTS']),
        `scale=${evenSize(rect.w)}:${evenSize(rect.h)}`, 'format=rgba'];
      if (item.opacity < 1) filters.push(`colorchannelmixer=aa=${g(item.opacity)}`);
      if (still) filters.push(repeatStill(framesFor(item.duration, F)));
      if (fl > 0) {
        filters.push(`fade=t=in:st=0:d=${g(fl)}:alpha=1`, `fade=t=out:st=${g(item.duration - fl)}:d=${g(fl)}:alpha=1`);
      }
      filters.push(`setpts=PTS-STARTPTS+${g(item.start)}/TB`);
      a.chains.push(`[${input}:v]${filters.join(',')}[ov${n}]`);
      a.chains.push(`[${base}][ov${n}]overlay=x=${Math.round(rect.x)}:y=${Math.round(rect.y)}:eof_action=pass:` +
        `${between(itemSpan(item))}[oc${n}]`);
      base = `oc${n}`;
    } else if (heard && source) {
      input = addInput(a, clipInput(media, source, item.in + item.duration));
    }
    if (heard && source) {
      a.chains.push(soundChain({ input, label: `oa${n}`, length: item.duration, volume: item.volume, fadeIn: fl,
        fadeOut: fl, start: item.start, skip: soundSkip(source, 1) }));
      a.voice.push(`oa${n}`);
    }
  });
  return base;
}

/** Titles: pictures drawn by the compositor, faded and slid in here as the preview animates them. */
function addTitles(a: Assembly, textPngs: ExportGraphRequest['textPngs'], base: string): string {
  const { W, H, F } = a;
  a.project.texts.forEach((text, n) => {
    if (!Object.hasOwn(textPngs, text.id) || !(text.duration > 0)) return;
    const input = addInput(a, stillInput(textPngs[text.id], F));
    const f = textFadeLength(text.duration);
    const anim = text.style.anim;
    const filters = ['format=rgba', repeatStill(framesFor(text.duration, F))];
    if (anim !== 'none') {
      filters.push(`fade=t=in:st=0:d=${g(f)}:alpha=1`, `fade=t=out:st=${g(text.duration - f)}:d=${g(f)}:alpha=1`);
    }
    filters.push(`setpts=PTS-STARTPTS+${g(text.start)}/TB`);
    a.chains.push(`[${input}:v]${filters.join(',')}[tx${n}]`);
    // The entrance: 6 % of the frame, eased by (1 - progress)^2 over the fade-in.
    const ease = `pow(1-min(1,max(0,(t-${g(text.start)})/${g(f)})),2)`;
    const slide = (sign: string, amount: number) => `'${sign}${g(amount)}*${ease}'`;
    const x = anim === 'slide-left' ? slide('', textSlideAmount * W) : anim === 'slide-right' ? slide('-', textSlideAmount * W) : '0';
    const y = anim === 'slide-up' ? slide('', textSlideAmount * H) : '0';
    a.chains.push(`[${base}][tx${n}]overlay=x=${x}:y=${y}:eof_action=pass:` +
      `${between(itemSpan(text))}[tc${n}]`);
    base = `tc${n}`;
  });
  return base;
}

/** Sound items, the voice and music buses, ducking, and the final level: chains ending in [aout]. */
function addSoundOutput(a: Assembly): void {
  const { project, len, chains, voice, music } = a;
  project.audio.forEach((item, n) => {
    const media = a.basis.media.get(item.mediaId);
    if (!media || media.kind === 'image' || (media.kind === 'video' && !media.hasAudio) || !(item.duration > 0)) return;
    const available = media.duration - item.in;
    const loops = soundItemRepeats(item, available);
    const input = addInput(a, [...(loops ? ['-stream_loop', '-1'] : []), ...videoInput(media, item.in, item.duration)]);
    chains.push(soundChain({ input, label: `au${n}`, length: item.duration, volume: item.volume,
      fadeIn: item.fadeIn, fadeOut: item.fadeOut, start: item.start }));
    (item.track === 'music' ? music : voice).push(`au${n}`);
  });

  const voiceBus = mixBus(voice, 'voicebus');
  const musicBus = mixBus(music, 'musicbus');
  for (const bus of [voiceBus, musicBus]) if (bus.chain) chains.push(bus.chain);
  let mix = voiceBus.label ?? musicBus.label;
  if (voiceBus.label && musicBus.label) {
    if (project.duckMusic) {
      // The music is compressed whenever the voices are loud, then both are mixed. The compressor
      // stops at the end of its shorter input, so its key is padded with silence to the movie's
      // length: otherwise the music would fall silent where the last voice ends.
      chains.push(`[${voiceBus.label}]asplit=2[vk1][vk2];[vk2]apad=whole_dur=${g(len)}[vkey];` +
        `[${musicBus.label}][vkey]sidechaincompress=threshold=0.04:ratio=8:attack=15:release=600[mduck];` +
        '[vk1][mduck]amix=inputs=2:normalize=0:dropout_transition=0[mixed]');
    } else {
      chains.push(mixBus([voiceBus.label, musicBus.label], 'mixed').chain!);
    }
    mix = 'mixed';
  }
  const final = project.normalize ? 'loudnorm=I=-14:TP=-1.5:LRA=11' : 'alimiter=limit=0.97';
  // loudnorm gives a channel count without a layout, which FFmpeg 5.1 then cannot match to the
  // WAV or AAC encoder ("Cannot select channel layout"): the layout is named again at the end.
  chains.push(mix
    ? `[${mix}]apad,atrim=duration=${g(len)},${final},aresample=48000,aformat=channel_layouts=stereo[aout]`
    : `anullsrc=r=48000:cl=stereo,atrim=duration=${g(len)}[aout]`);
}
