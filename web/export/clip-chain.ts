// One main clip as an FFmpeg filter chain: its input turned into exactly the clip's length of
// frames at the export's size and rate, with every picture setting applied in a fixed order. A
// still picture is framed once and its frame then repeated (still-picture.ts).
import type { MainClip, Media } from '../model/project';
import { mediaFile } from '../model/media-file';
import { blurBackdrop, blurFit, type Motion } from '../model/catalogues';
import { motionAmount, straightenScale } from '../render/framing';
import { ffmpegColourFilter } from '../render/looks';
import { ffColour } from './ff-colour';
import { keepsTransparency } from './literal-picture';
import { graphNumber } from '../model/graph-number';
import { evenSize } from './output';
import { framesFor, repeatStill, type StillMotion } from './still-picture';
import { usableFrameRate } from './clip-source';

export interface ClipChainRequest {
  /** The clip's input stream, as `<input number>:v`. */
  input: string;
  /** Label the joined chains end in. */
  output: string;
  clip: MainClip;
  media: Media;
  /** Seconds the clip lasts on the time line. */
  length: number;
  width: number;
  height: number;
  fps: number;
  background: string;
  /** Makes this clip's internal labels unique. */
  prefix: string;
  /** A video's input: seconds of it before the clip's first instant (see clip-source). */
  sourceOffset?: number;
}

const n = graphNumber;

/** What the motion and the clip's length depend on; `from` is the first of the clip's frames the
 * stream starts with (0 unless the frames before it are shown by no piece of this run). */
type Timing = Pick<ClipChainRequest, 'clip' | 'length' | 'fps'> & { from?: number };

const quarterTurns: Readonly<Record<number, string>> = { 90: 'transpose=1', 180: 'hflip,vflip', 270: 'transpose=2' };

/** The media's size after a quarter turn: sides swapped for 90 and 270 degrees. */
export function rotatedSize(media: Pick<Media, 'width' | 'height'>, rotate: number): { w: number; h: number } {
  const sideways = rotate === 90 || rotate === 270;
  return sideways ? { w: media.height, h: media.width } : { w: media.width, h: media.height };
}

/** Breaks a tie between two source frames equally near an output frame's instant, towards the
 * earlier, however timestamps were rounded (Matroska's are whole milliseconds). */
const tieAllowance = 0.001;

export interface VideoTiming {
  /** Seconds of the input's picture clock before the clip's first instant (see clip-source). */
  lead: number;
  speed: number;
  /** The export's frame rate. */
  fps: number;
  /** The source's frame rate; 0 or less when not known. */
  sourceFps: number;
}

/**
 * A video's frames on a clip's clock: each frame of the export shows the source frame nearest to
 * its instant (the clip's first instant plus the time since, times the speed), so that a 29.97
 * fps source in a 30 fps movie is shown in step with its sound rather than up to a frame late.
 * The rate filter, rounding down, gives each output frame the last frame put before its slot
 * ends: each frame is put one output frame later than its time, less the reach.
 */
export function videoTimingFilters({ lead, speed, fps, sourceFps }: VideoTiming): string[] {
  const rate = usableFrameRate(sourceFps);
  const halfFrame = rate > 0 ? 0.5 / (rate * speed) : 0;
  // How long after an output frame's instant a source frame may start and still be shown at it;
  // without the source's rate, a frame starting at the instant (give or take the allowance).
  const reach = halfFrame > tieAllowance ? halfFrame - tieAllowance : tieAllowance;
  const ahead = 1 / fps - reach;
  return [
    `setpts=(PTS-${n(lead)}/TB)/${n(speed)}+${n(ahead)}/TB`,
    `fps=fps=${n(fps)}:start_time=0:round=down`,
  ];
}

const videoTiming = (r: ClipChainRequest) =>
  videoTimingFilters({ lead: r.sourceOffset ?? 0, speed: r.clip.speed, fps: r.fps, sourceFps: r.media.fps });

/** The filters before the fit: time base, rate, shake removal, turns, mirrors, level, zoom, colour.
 * With `keepAlpha` the colour step keeps the picture's transparency. */
function sourceFilters(r: ClipChainRequest, keepAlpha = false): string[] {
  const { clip, media } = r;
  const v = clip.visual;
  const isVideo = media.kind === 'video';
  // A still picture is one frame until it is framed; the tail repeats it.
  const filters = isVideo ? videoTiming(r) : ['setpts=PTS-STARTPTS'];
  if (v.stabilize && isVideo) filters.push('deshake');
  if (Object.hasOwn(quarterTurns, v.rotate)) filters.push(quarterTurns[v.rotate]);
  if (v.flipH) filters.push('hflip');
  if (v.flipV) filters.push('vflip');
  if (v.straighten !== 0) {
    const turned = rotatedSize(media, v.rotate);
    const s = straightenScale(v.straighten, turned.w, turned.h);
    filters.push(
      `rotate=${n((v.straighten * Math.PI) / 180)}:ow=iw:oh=ih:c=black`,
      `crop=trunc(iw/${n(s)}/2)*2:trunc(ih/${n(s)}/2)*2`,
    );
  }
  if (v.zoom > 1.001) {
    const z = n(v.zoom);
    filters.push(`crop=trunc(iw/${z}/2)*2:trunc(ih/${z}/2)*2:(iw-ow)*${n((v.panX + 1) / 2)}:(ih-oh)*${n((v.panY + 1) / 2)}`);
  }
  const colour = ffmpegColourFilter(v, keepAlpha);
  if (colour) filters.push(colour);
  return filters;
}

/** The chains that fit the picture into the frame, ending in [<out>]. `clear`: the picture may
 * hold transparency, and the blur fit lays it over its backdrop keeping it. */
function fitChains(r: ClipChainRequest, filters: string, clear = false, out = `${r.prefix}f`): string[] {
  const { width: W, height: H, prefix: P } = r;
  switch (r.clip.visual.fit) {
    case 'blur': {
      const bw = evenSize(W / blurFit.shrink);
      const bh = evenSize(H / blurFit.shrink);
      const radius = blurBackdrop(W).shrunkPx;
      const dim = n(blurFit.brightness);
      // A clear picture's backdrop is made from it laid over the background colour; the picture
      // itself keeps its transparency, so that the backdrop shows through it, as in the preview.
      const backdrop = clear ? [flatten(`${P}b0`, `${P}b2`, r.background, `${P}bc`)] : [];
      return [
        `[${r.input}]${filters},split=2[${P}b0][${P}f0]`,
        ...backdrop,
        // A small copy that fills the frame, blurred twice, darkened and scaled back up. Darkened
        // while small: at the frame's size the dimming and its conversions to RGB and back cost
        // more than the rest of the framing. A scale of its own turns it into RGB: the converter
        // FFmpeg 5.1 puts in by itself gives four pixels one colour sample, which shows on strong
        // colours once scaled up.
        `[${clear ? `${P}b2` : `${P}b0`}]scale=${bw}:${bh}:force_original_aspect_ratio=increase,crop=${bw}:${bh},` +
          `avgblur=sizeX=${radius},avgblur=sizeX=${radius},scale,format=gbrp,` +
          `colorchannelmixer=rr=${dim}:gg=${dim}:bb=${dim},format=yuv420p,scale=${W}:${H}[${P}b1]`,
        `[${P}f0]scale=${W}:${H}:force_original_aspect_ratio=decrease,scale=trunc(iw/2)*2:trunc(ih/2)*2,` +
          `format=${clear ? 'yuva420p' : 'yuv420p'}[${P}f1]`,
        `[${P}b1][${P}f1]overlay=(W-w)/2:(H-h)/2[${out}]`,
      ];
    }
    case 'fill':
      return [`[${r.input}]${filters},scale=${W}:${H}:force_original_aspect_ratio=increase,crop=${W}:${H}[${out}]`];
    case 'fit':
      return [
        `[${r.input}]${filters},scale=${W}:${H}:force_original_aspect_ratio=decrease,` +
          `pad=${W}:${H}:(ow-iw)/2:(oh-ih)/2:color=${ffColour(r.background)}[${out}]`,
      ];
    default:
      return [`[${r.input}]${filters},scale=${W}:${H}[${out}]`];
  }
}

/**
 * The window of the framed picture each motion shows, as FFmpeg expressions over the frame's W and
 * H: its scale <z> and its top-left corner. <q> is the clip's progress, <z> the scale term.
 */
const motionTerms: Readonly<Record<Exclude<Motion, 'none'>, { z?: string; x?: string; y?: string }>> = {
  'zoom-in': { z: '(1+<m>*<q>)' },
  'zoom-out': { z: '(1+<m>*(1-<q>))' },
  'pan-left': { x: '(W-W/<z>)*<q>' },
  'pan-right': { x: '(W-W/<z>)*(1-<q>)' },
  'pan-up': { y: '(H-H/<z>)*<q>' },
  'pan-down': { y: '(H-H/<z>)*(1-<q>)' },
};

/**
 * The slow zoom-and-pan: from 1 to 1.12 (or back), or a drift across a picture held at 1.12. The
 * window is resampled at its exact place in every frame, as the preview draws it, so the picture
 * moves by fractions of a pixel: cropping at whole pixels would move a slow pan in steps, with
 * frames repeated between them. `on` counts this filter's frames from 1.
 */
function motionFilter(r: Timing): string | null {
  const motion = r.clip.visual.motion;
  if (motion === 'none' || !Object.hasOwn(motionTerms, motion)) return null;
  const frames = motionFrames(r);
  const terms = { z: n(1 + motionAmount), x: '(W-W/<z>)/2', y: '(H-H/<z>)/2', ...motionTerms[motion] };
  const frame = r.from ? `on-1+${r.from}` : 'on-1';
  const progress = (term: string) => term.replace('<m>', n(motionAmount)).replace('<q>', `min(1,(${frame})/${frames})`);
  const z = progress(terms.z);
  const x = progress(terms.x.replaceAll('<z>', z));
  const y = progress(terms.y.replaceAll('<z>', z));
  const right = `${x}+W/${z}`;
  const bottom = `${y}+H/${z}`;
  const corners = [[x, y], [right, y], [x, bottom], [right, bottom]];
  return `perspective=${corners.map(([cx, cy], i) => `x${i}='${cx}':y${i}='${cy}'`).join(':')}:interpolation=linear:eval=frame`;
}

/** The frames over which the motion runs: the clip's length, at least one. */
const motionFrames = (r: Timing) => Math.max(1, Math.round(r.length * r.fps));

/**
 * The moving frames of a still framed beforehand as the host makes them (the same frames as the
 * motion filter makes from `framedStillChain`'s repeated frame, see src/motion), from the clip's
 * frame `from` on; null for a clip without motion.
 */
export function stillMotion(r: Timing): StillMotion | null {
  const kind = r.clip.visual.motion;
  if (kind === 'none' || !Object.hasOwn(motionTerms, kind)) return null;
  const from = r.from ?? 0;
  return { kind, amount: motionAmount, firstFrame: from, frames: framesFor(r.length, r.fps) - from, clipFrames: motionFrames(r) };
}

/** A picture that may hold transparency. */
const mayBeClear = (r: ClipChainRequest) => r.media.kind === 'image' && keepsTransparency(mediaFile(r.media, 'full'));

/** The chain that lays the picture at [<input>] over the background colour, into [<output>]. */
function flatten(input: string, output: string, background: string, prefix: string): string {
  return `[${input}]format=rgba,split=2[${prefix}0][${prefix}1];` +
    `[${prefix}0]drawbox=x=0:y=0:w=iw:h=ih:color=${ffColour(background)}:t=fill[${prefix}2];` +
    `[${prefix}2][${prefix}1]overlay=format=rgb[${output}]`;
}

/** The chains that frame the input at the export's size, ending in [<prefix>f]. A picture that
 * may hold transparency keeps it through its colour steps and its fit and is then laid over the
 * background colour, as the preview draws it (the background takes no look; the fit chains alone
 * would turn the clear parts black). The blur fit lays it over its backdrop instead. */
function framingChains(r: ClipChainRequest): string[] {
  if (!mayBeClear(r)) return fitChains(r, sourceFilters(r).join(','));
  const filters = ['format=rgba', ...sourceFilters(r, true)].join(',');
  if (r.clip.visual.fit === 'blur') return fitChains(r, filters, true);
  const P = r.prefix;
  return [...fitChains(r, filters, false, `${P}k`), flatten(`${P}k`, `${P}f`, r.background, `${P}a`)];
}

// Every clip ends in the same pixel shape, range, colour matrix and pixel format, so that the
// clips can be joined.
const finish = ['setsar=1', 'scale=out_range=tv:out_color_matrix=bt709', 'format=yuv420p'];

/** The filters that give a framed picture its motion (unless it has it already) and exactly the
 * clip's length of frames. */
function motionAndLength(r: Timing, moving = false): string[] {
  const len = n(r.length - (r.from ?? 0) / r.fps);
  return [
    moving ? null : motionFilter(r),
    // Repeats the last frame, so that a source that ends early still fills the clip.
    `tpad=stop_mode=clone:stop_duration=${len}`,
    `trim=duration=${len}`,
    'setpts=PTS-STARTPTS',
    `fps=${n(r.fps)}`,
  ].filter((f) => f !== null);
}

/** The clip's chains joined by ";": the fit chains, then the motion and the tail that fixes length and format. */
export function clipVideoChain(r: ClipChainRequest): string {
  // A still picture's one frame is converted before it is repeated: once per clip rather than
  // for every frame.
  const tail = r.media.kind === 'video'
    ? [...motionAndLength(r), ...finish]
    : [...finish, repeatStill(framesFor(r.length, r.fps)), ...motionAndLength(r)];
  return [...framingChains(r), `[${r.prefix}f]${tail.join(',')}[${r.output}]`].join(';');
}

/** A still picture's one frame framed and converted as `clipVideoChain` does it, ending in [<output>]. */
export function stillFramingChain(r: Omit<ClipChainRequest, 'length'>): string {
  return [...framingChains({ ...r, length: 0 }), `[${r.prefix}f]${finish.join(',')}[${r.output}]`].join(';');
}

/** The rest of `clipVideoChain` for a still picture framed beforehand by `stillFramingChain`: from
 * its frame `from` on, so that no frame is moved only to be thrown away. */
export function framedStillChain(r: Timing & Pick<ClipChainRequest, 'input' | 'output'>): string {
  return `[${r.input}]${[repeatStill(framesFor(r.length, r.fps) - (r.from ?? 0)), ...motionAndLength(r)].join(',')}[${r.output}]`;
}

/** The rest of `framedStillChain` for a still whose moving frames `stillMotion` describes: they
 * arrive already moved, and only their length is fixed. */
export function movingStillChain(r: Timing & Pick<ClipChainRequest, 'input' | 'output'>): string {
  return `[${r.input}]${motionAndLength(r, true).join(',')}[${r.output}]`;
}
