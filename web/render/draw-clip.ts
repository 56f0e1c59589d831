// Draws one main-clip picture into a frame: quarter turn, mirror, straighten, zoom and pan, one of
// the four fits, the colour look and the slow motion. Two paths: with the canvas `filter` property
// (Chromium) and without it (WebKitGTK, the program's own web view), where colours go through the
// colour matrix and the blurred background through two down-scalings.
import type { ClipVisual } from '../model/project';
import { blurBackdrop, blurFit } from '../model/catalogues';
import { valueOr, visualFields } from '../model/record-fields';
import { cropWindow, motionTransform, type Motion } from './framing';
import { applyColourMatrix, colourMatrix, cssFilter } from './looks';
import type { Context2D, DrawOptions, Picture } from './picture';
import { canvasFiltersSupported, context2d, discardScratchCanvas, scratchCanvas } from './scratch';

const roundHalfUp = (x: number) => Math.floor(x + 0.5);
const degrees = (d: number) => (d * Math.PI) / 180;

/** Draws the framed picture; a fit other than `fit` and `stretch` is drawn as `fill`. */
export function drawFramed(
  ctx: Context2D,
  W: number,
  H: number,
  pic: Picture,
  visual: ClipVisual,
  fit: string,
  filter: string,
): void {
  const win = cropWindow(visual, pic.w, pic.h);
  let sx: number;
  let sy: number;
  if (fit === 'stretch') {
    sx = W / win.cw;
    sy = H / win.ch;
  } else {
    sx = sy = fit === 'fit' ? Math.min(W / win.cw, H / win.ch) : Math.max(W / win.cw, H / win.ch);
  }
  ctx.save();
  if ('filter' in ctx) ctx.filter = filter;
  ctx.translate(W / 2, H / 2);
  ctx.scale(sx, sy);
  ctx.beginPath();
  ctx.rect(-win.cw / 2, -win.ch / 2, win.cw, win.ch);
  ctx.clip();
  ctx.translate(-win.ox, -win.oy);
  ctx.rotate(degrees(visual.straighten));
  ctx.scale(visual.flipH ? -1 : 1, visual.flipV ? -1 : 1);
  ctx.rotate(degrees(visual.rotate));
  ctx.drawImage(pic.el, -pic.w / 2, -pic.h / 2, pic.w, pic.h);
  ctx.restore();
}

function applyMotion(ctx: Context2D, W: number, H: number, m: Motion): void {
  ctx.translate(W / 2 + m.dx, H / 2 + m.dy);
  ctx.scale(m.s, m.s);
  ctx.translate(-W / 2, -H / 2);
}

/** The blurred, darkened background of the `blur` fit, without canvas filters and without a pixel loop. */
export function drawBlurredBackdrop(ctx: Context2D, W: number, H: number, pic: Picture, visual: ClipVisual): void {
  const mid = scratchCanvas('blurMid', Math.max(8, roundHalfUp(W / blurFit.shrink)), Math.max(8, roundHalfUp(H / blurFit.shrink)));
  const midCtx = context2d(mid);
  midCtx.clearRect(0, 0, mid.width, mid.height);
  drawFramed(midCtx, mid.width, mid.height, pic, visual, 'fill', 'none');

  const f = blurBackdrop(W).resample;
  const tiny = scratchCanvas('blurTiny', Math.max(4, roundHalfUp(mid.width / f)), Math.max(4, roundHalfUp(mid.height / f)));
  const tinyCtx = context2d(tiny);
  tinyCtx.imageSmoothingEnabled = true;
  tinyCtx.imageSmoothingQuality = 'high';
  tinyCtx.clearRect(0, 0, tiny.width, tiny.height);
  tinyCtx.drawImage(mid, 0, 0, tiny.width, tiny.height);

  ctx.save();
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(tiny, 0, 0, W, H);
  // Darkened as brightness() does on the filter path.
  ctx.fillStyle = `rgba(0,0,0,${1 - blurFit.brightness})`;
  ctx.fillRect(0, 0, W, H);
  ctx.restore();
}

/**
 * Whether the picture fitted inside the frame fills it, so a blurred backdrop behind it would not
 * show: drawing one would decode and scale the picture twice for nothing. Motion scales by 1 or
 * more and pans no further than that scale uncovers, so it never reveals the backdrop.
 */
export function fitFillsFrame(visual: ClipVisual, pic: Picture, W: number, H: number): boolean {
  const win = cropWindow(visual, pic.w, pic.h);
  const s = Math.min(W / win.cw, H / win.ch);
  return win.cw * s >= W - 0.5 && win.ch * s >= H - 0.5;
}

function drawFitted(ctx: Context2D, W: number, H: number, pic: Picture, visual: ClipVisual, filter: string): void {
  const fit = valueOr(visualFields.fit, visual.fit);
  if (fit === 'blur' && fitFillsFrame(visual, pic, W, H)) {
    drawFramed(ctx, W, H, pic, visual, 'fit', filter);
  } else if (fit === 'blur') {
    drawBlurredBackdrop(ctx, W, H, pic, visual);
    drawFramed(ctx, W, H, pic, visual, 'fit', filter);
  } else {
    drawFramed(ctx, W, H, pic, visual, fit, filter);
  }
}

/**
 * Draws the clip's picture at `time` seconds into a clip lasting `length` seconds. Unknown fit,
 * look and motion ids (a newer or hand-edited file) are drawn as `blur`, `none` and `none`.
 */
export function drawClipVisual(
  ctx: Context2D,
  W: number,
  H: number,
  pic: Picture,
  visual: ClipVisual,
  time: number,
  length: number,
  options: DrawOptions = {},
): void {
  const motion = motionTransform(visual.motion, time, length, W, H);
  if (options.canvasFilters ?? canvasFiltersSupported) {
    const f = cssFilter(visual);
    ctx.save();
    applyMotion(ctx, W, H, motion);
    const fit = valueOr(visualFields.fit, visual.fit);
    if (fit === 'blur' && !fitFillsFrame(visual, pic, W, H)) {
      const r = roundHalfUp(blurBackdrop(W).framePx);
      const backdrop = `${f === 'none' ? '' : `${f} `}blur(${r}px) brightness(${blurFit.brightness})`;
      drawFramed(ctx, W, H, pic, visual, 'fill', backdrop);
      drawFramed(ctx, W, H, pic, visual, 'fit', f);
    } else {
      drawFramed(ctx, W, H, pic, visual, fit === 'blur' ? 'fit' : fit, f);
    }
    ctx.restore();
    return;
  }

  const matrix = colourMatrix(visual);
  if (!matrix || unreadablePictures.has(pic.el)) {
    // Without colour steps the scratch canvas would be copied unchanged: draw straight onto the
    // target, which gives the same picture for one frame-sized copy less.
    ctx.save();
    applyMotion(ctx, W, H, motion);
    drawFitted(ctx, W, H, pic, visual, 'none');
    ctx.restore();
    return;
  }
  const scratch = scratchCanvas('visual', W, H);
  // Read back on every frame: keep it in memory rather than on a graphics card.
  const sctx = context2d(scratch, { willReadFrequently: true });
  sctx.clearRect(0, 0, W, H);
  sctx.save();
  applyMotion(sctx, W, H, motion);
  drawFitted(sctx, W, H, pic, visual, 'none');
  sctx.restore();
  try {
    applyColourMatrix(sctx, W, H, matrix);
  } catch (error) {
    if (!(error instanceof DOMException && error.name === 'SecurityError')) throw error;
    // A picture the page may not read marks a canvas unreadable for good, and with it every
    // later picture drawn there: the canvas is replaced, and this picture is shown as it is.
    discardScratchCanvas('visual');
    unreadablePictures.add(pic.el);
    options.onUnreadablePicture?.();
    drawClipVisual(ctx, W, H, pic, visual, time, length, options);
    return;
  }
  ctx.drawImage(scratch, 0, 0);
}

/** Pictures whose pixels the page may not read: their colour changes cannot be drawn. */
const unreadablePictures = new WeakSet<CanvasImageSource>();
