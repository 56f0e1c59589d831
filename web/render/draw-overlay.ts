// Draws one picture-in-picture item: no framing, look or motion of its own.
import type { OverlayLayer } from '../model/frame';
import { overlayRect } from './overlays';
import type { Context2D, Picture } from './picture';

export function drawOverlay(ctx: Context2D, W: number, H: number, layer: Pick<OverlayLayer, 'item' | 'opacity'>, pic: Picture): void {
  const rect = overlayRect(layer.item, pic.w, pic.h, W, H);
  ctx.save();
  ctx.globalAlpha = layer.opacity;
  ctx.drawImage(pic.el, rect.x, rect.y, rect.w, rect.h);
  ctx.restore();
}
