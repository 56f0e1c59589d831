// Levelling crooked shots: measure the tilt of a clip's middle frame and set its `straighten` to
// cancel it. A clip whose frame cannot be loaded or read is skipped with a message (when not
// quiet), and a whole-movie run goes on with the next clip.
import type { EditorStore } from '../model/store';
import { editorStore } from '../model/store';
import type { MainClip, Project } from '../model/project';
import { findMedia } from '../model/timeline';
import { toast } from '../model/toasts';
import { loadMediaFrame } from './media-frames';
import type { Picture } from './picture';
import { measureTilt } from './tilt';

/** Tilt is measured on a picture at most this many pixels on its longer side. */
const measureSide = 480;

export const notPreparedMessage = 'The preview copy is still being prepared. Try again in a moment.';
export const levelMessage = 'This shot already looks level (or has no clear horizon or upright lines to measure).';

function readableCanvas(w: number, h: number): CanvasRenderingContext2D {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx) throw new Error('This web view cannot draw on a canvas');
  return ctx;
}

/**
 * `el` shrunk by halves until one more halving would go below `w` x `h`. A single large step
 * samples only some source pixels, so long straight edges turn into stair-steps that measure as
 * level; each halving averages every pixel, whatever smoothing the web view uses.
 */
function halvedTowards(el: CanvasImageSource, elW: number, elH: number, w: number, h: number): Picture {
  let pic: Picture = { el, w: elW, h: elH };
  while (pic.w / 2 >= w && pic.h / 2 >= h) {
    const half = readableCanvas(Math.round(pic.w / 2), Math.round(pic.h / 2));
    half.imageSmoothingQuality = 'high';
    half.drawImage(pic.el, 0, 0, half.canvas.width, half.canvas.height);
    pic = { el: half.canvas, w: half.canvas.width, h: half.canvas.height };
  }
  return pic;
}

/** The tilt of a drawable picture, measured at most 480 pixels on its longer side. */
export function measureFrameTilt(el: CanvasImageSource, w: number, h: number): number {
  const f = Math.min(1, measureSide / Math.max(w, h));
  const cw = Math.max(8, Math.round(w * f));
  const ch = Math.max(8, Math.round(h * f));
  const small = halvedTowards(el, w, h, cw, ch);
  const ctx = readableCanvas(cw, ch);
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(small.el, 0, 0, cw, ch);
  return measureTilt(ctx.getImageData(0, 0, cw, ch).data, cw, ch);
}

/** The picture after the clip's quarter turn, scaled to the measuring size; flips and straightening are left out. */
function turnedPicture(pic: Picture, rotate: number): HTMLCanvasElement {
  const sideways = rotate === 90 || rotate === 270;
  const f = Math.min(1, measureSide / Math.max(pic.w, pic.h));
  const w = Math.max(1, Math.round((sideways ? pic.h : pic.w) * f));
  const h = Math.max(1, Math.round((sideways ? pic.w : pic.h) * f));
  const small = halvedTowards(pic.el, pic.w, pic.h, pic.w * f, pic.h * f);
  const ctx = readableCanvas(w, h);
  ctx.imageSmoothingQuality = 'high';
  ctx.translate(w / 2, h / 2);
  ctx.rotate((rotate * Math.PI) / 180);
  ctx.drawImage(small.el, (-pic.w * f) / 2, (-pic.h * f) / 2, pic.w * f, pic.h * f);
  return ctx.canvas;
}

function withStraighten(project: Project, clipId: string, straighten: number): Project {
  return {
    ...project,
    main: project.main.map((c) => (c.id === clipId ? { ...c, visual: { ...c.visual, straighten } } : c)),
  };
}

export interface StraightenOptions {
  quiet?: boolean;
  store?: EditorStore;
  /** Loads the frame to measure; the media's preview or working copy by default. */
  loadFrame?: typeof loadMediaFrame;
}

/** Levels one main clip; returns the measured tilt, 0 when nothing was changed. */
export async function straightenClip(clipId: string, options: StraightenOptions = {}): Promise<number> {
  const { quiet = false, store = editorStore, loadFrame = loadMediaFrame } = options;
  const project = store.getState().project;
  const clip = project.main.find((c) => c.id === clipId);
  const media = clip && findMedia(project, clip.mediaId);
  if (!clip || !media) return 0;
  let tilt: number;
  try {
    const pic = await loadFrame(media, (clip.in + clip.out) / 2);
    const turned = turnedPicture(pic, clip.visual.rotate);
    tilt = measureFrameTilt(turned, turned.width, turned.height);
  } catch (error) {
    if (!quiet) {
      const loading = error instanceof Error && /^Could not load/.test(error.message);
      toast(loading ? notPreparedMessage : `This shot could not be measured: ${String(error instanceof Error ? error.message : error)}`, 'info');
    }
    return 0;
  }
  if (tilt === 0) {
    if (!quiet) toast(levelMessage, 'info');
    return 0;
  }
  // The project as it is now: edits made while the frame loaded are kept.
  store.commit((current) => withStraighten(current, clipId, -tilt));
  if (!quiet) toast(`Straightened by ${Math.abs(tilt).toFixed(1)}°`, 'ok');
  return tilt;
}

function isPortrait(w: number, h: number): boolean {
  return h > w;
}

/** Clips shown in the other orientation than the movie get the blurred background. */
export function withSidewaysBlurred(project: Project): Project {
  const moviePortrait = isPortrait(project.width, project.height);
  let touched = false;
  const main = project.main.map((clip: MainClip) => {
    const media = findMedia(project, clip.mediaId);
    if (!media) return clip;
    const sideways = clip.visual.rotate === 90 || clip.visual.rotate === 270;
    const portrait = sideways ? isPortrait(media.height, media.width) : isPortrait(media.width, media.height);
    if (portrait === moviePortrait || clip.visual.fit === 'blur') return clip;
    touched = true;
    return { ...clip, visual: { ...clip.visual, fit: 'blur' as const } };
  });
  return touched ? { ...project, main } : project;
}

/** Levels every video clip one after another, then gives sideways clips the blurred background. */
export async function straightenAll(options: Omit<StraightenOptions, 'quiet'> = {}): Promise<number> {
  const store = options.store ?? editorStore;
  let levelled = 0;
  for (const clip of store.getState().project.main) {
    const project = store.getState().project;
    const media = findMedia(project, clip.mediaId);
    if (!media || media.kind === 'image') continue;
    if ((await straightenClip(clip.id, { ...options, quiet: true })) !== 0) levelled++;
  }
  store.commit(withSidewaysBlurred);
  toast(
    levelled > 0
      ? `Levelled ${levelled} crooked clip${levelled > 1 ? 's' : ''}; sideways footage now sits on a blurred background.`
      : 'Checked every clip: nothing needed levelling. Vertical footage sits on a blurred background.',
    'ok',
    6000,
  );
  return levelled;
}
