// Draws the whole movie picture at one moment: background, the main clip (or the two clips of a
// transition, blended), picture-in-picture items, then texts. It never loads media: the caller's
// lookup supplies pictures, and the result says whether every picture the frame needed was there.
import type { Project } from '../model/project';
import { findMedia, layoutMain, mainAt, type LaidOutClip } from '../model/timeline';
import { colourOr } from './colour';
import { drawClipVisual } from './draw-clip';
import { drawOverlay } from './draw-overlay';
import { drawTextItem } from './draw-text';
import { drawTransition } from './draw-transition';
import type { Context2D, DrawOptions, Picture } from './picture';
import { context2d } from './scratch';

/** From (item id, media id) to the picture, or nothing while it is not available yet. */
export type PictureLookup = (itemId: string, mediaId: string) => Picture | null | undefined;

/** Two frame-sized canvases the caller keeps between calls: the two sides of a transition. */
export interface ScratchPair {
  a: HTMLCanvasElement;
  b: HTMLCanvasElement;
}

// One layer that throws (a picture element in a broken state, say) must not blank the frame or
// leave the context's state unbalanced: it is skipped and reported once per item.
const reportedLayers = new Set<string>();
function drawLayer(ctx: Context2D, id: string, draw: () => void): void {
  ctx.save();
  try {
    draw();
  } catch (error) {
    if (!reportedLayers.has(id)) {
      reportedLayers.add(id);
      console.error(`Could not draw ${id}:`, error);
    }
  } finally {
    ctx.restore();
  }
}

export interface ComposeRequest extends DrawOptions {
  project: Project;
  /** The movie time, in seconds. */
  time: number;
  /** The frame's size in pixels. */
  width: number;
  height: number;
  pictures: PictureLookup;
  scratch: ScratchPair;
}

export function composeFrame(ctx: Context2D, request: ComposeRequest): boolean {
  const { project, time: T, width: W, height: H, pictures: lookup, scratch } = request;
  const options: DrawOptions = { canvasFilters: request.canvasFilters };
  let ready = true;
  for (const canvas of [scratch.a, scratch.b]) {
    if (canvas.width !== W || canvas.height !== H) {
      canvas.width = W;
      canvas.height = H;
    }
  }
  const background = colourOr(project.background, '#000000');

  const drawSide = (target: Context2D, side: LaidOutClip) => {
    target.save();
    target.fillStyle = background;
    target.fillRect(0, 0, W, H);
    target.restore();
    const pic = lookup(side.clip.id, side.clip.mediaId);
    if (!pic) {
      ready = false;
      return;
    }
    drawLayer(target, side.clip.id, () =>
      drawClipVisual(target, W, H, pic, side.clip.visual, T - side.start, side.end - side.start, options),
    );
  };

  ctx.save();
  ctx.fillStyle = background;
  ctx.fillRect(0, 0, W, H);

  const now = mainAt(layoutMain(project.main), T);
  if (now?.b) {
    drawSide(context2d(scratch.a), now.a);
    drawSide(context2d(scratch.b), now.b);
    const kind = now.b.clip.transition?.kind ?? 'fade';
    drawLayer(ctx, `the transition into ${now.b.clip.id}`, () =>
      drawTransition(ctx, W, H, kind, now.p, scratch.a, scratch.b),
    );
  } else if (now) {
    drawSide(ctx, now.a);
  }

  for (const item of project.overlays) {
    if (!(item.start <= T && T < item.start + item.duration)) continue;
    if (!findMedia(project, item.mediaId)) continue;
    const pic = lookup(item.id, item.mediaId);
    if (!pic) {
      ready = false;
      continue;
    }
    drawLayer(ctx, item.id, () => drawOverlay(ctx, W, H, item, pic, T - item.start));
  }

  for (const item of project.texts) {
    if (item.start <= T && T < item.start + item.duration) {
      drawLayer(ctx, item.id, () => drawTextItem(ctx, W, H, item, T - item.start));
    }
  }
  ctx.restore();
  return ready;
}
