// Draws one picture-in-picture item: no framing, look or motion of its own.
import type { OverlayItem } from '../model/project';
import { overlayOpacity, overlayRect } from './overlays';
import type { Context2D, Picture } from './picture';

export function drawOverlay(ctx: Context2D, W: number, H: number, item: OverlayItem, pic: Picture, t: number): void {
  const rect = overlayRect(item, pic.w, pic.h, W, H);
  ctx.save();
  ctx.globalAlpha = overlayOpacity(item, t);
  ctx.drawImage(pic.el, rect.x, rect.y, rect.w, rect.h);
  ctx.restore();
}
