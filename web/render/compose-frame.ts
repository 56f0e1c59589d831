// Draws the whole movie picture at one moment as the frame description gives it: background, the
// main clip (or the two clips of a transition, blended), picture-in-picture items, then texts. It
// never loads media: the caller's lookup supplies pictures, and the result says whether every
// picture the frame needed was there.
import type { Project } from '../model/project';
import { frameAt, type ClipLayer } from '../model/frame';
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
  const { width: W, height: H, pictures: lookup, scratch } = request;
  const options: DrawOptions = { canvasFilters: request.canvasFilters, onUnreadablePicture: request.onUnreadablePicture };
  const frame = frameAt(request.project, request.time);
  let ready = true;
  for (const canvas of [scratch.a, scratch.b]) {
    if (canvas.width !== W || canvas.height !== H) {
      canvas.width = W;
      canvas.height = H;
    }
  }
  const { background } = frame;

  const drawSide = (target: Context2D, side: ClipLayer) => {
    target.save();
    target.fillStyle = background;
    target.fillRect(0, 0, W, H);
    target.restore();
    const pic = lookup(side.clip.id, side.clip.mediaId);
    if (!pic) {
      ready = false;
      return;
    }
    drawLayer(target, side.clip.id, () => drawClipVisual(target, W, H, pic, side.clip.visual, side.elapsed, side.length, options));
  };

  ctx.save();
  ctx.fillStyle = background;
  ctx.fillRect(0, 0, W, H);

  const { clip, transition } = frame;
  if (clip && transition) {
    drawSide(context2d(scratch.a), clip);
    drawSide(context2d(scratch.b), transition.to);
    drawLayer(ctx, `the transition into ${transition.to.clip.id}`, () =>
      drawTransition(ctx, W, H, transition.kind, transition.progress, scratch.a, scratch.b),
    );
  } else if (clip) {
    drawSide(ctx, clip);
  }

  for (const layer of frame.overlays) {
    const pic = lookup(layer.item.id, layer.item.mediaId);
    if (!pic) {
      ready = false;
      continue;
    }
    drawLayer(ctx, layer.item.id, () => drawOverlay(ctx, W, H, layer, pic));
  }

  for (const layer of frame.titles) {
    drawLayer(ctx, layer.item.id, () => drawTextItem(ctx, W, H, layer.item, layer.animation));
  }
  ctx.restore();
  return ready;
}
