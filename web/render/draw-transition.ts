// Draws the blend of two fully drawn frames during a transition. FFmpeg's `xfade` draws the same
// kinds in the export; unknown kinds are drawn as a cross-fade.
import type { Context2D } from './picture';

type Frame = CanvasImageSource;

const unit = (a: number) => Math.min(1, Math.max(0, a));

export function drawTransition(
  ctx: Context2D,
  W: number,
  H: number,
  kind: string,
  p: number,
  from: Frame,
  to: Frame,
): void {
  const draw = (frame: Frame, x = 0, y = 0, w = W, h = H) => ctx.drawImage(frame, x, y, w, h);
  const drawWithAlpha = (frame: Frame, alpha: number) => {
    ctx.save();
    ctx.globalAlpha = unit(alpha);
    draw(frame);
    ctx.restore();
  };
  const drawInside = (frame: Frame, region: () => void) => {
    ctx.save();
    ctx.beginPath();
    region();
    ctx.clip();
    draw(frame);
    ctx.restore();
  };
  const cx = W / 2;
  const cy = H / 2;
  const D = Math.hypot(W, H) / 2;

  switch (kind) {
    case 'fadeblack':
    case 'fadewhite':
      ctx.save();
      ctx.fillStyle = kind === 'fadeblack' ? '#000' : '#fff';
      ctx.fillRect(0, 0, W, H);
      ctx.restore();
      if (p < 0.5) drawWithAlpha(from, 1 - 2 * p);
      else drawWithAlpha(to, 2 * (p - 0.5));
      return;
    case 'wipeleft':
      draw(from);
      drawInside(to, () => ctx.rect(W * (1 - p), 0, W * p, H));
      return;
    case 'wiperight':
      draw(from);
      drawInside(to, () => ctx.rect(0, 0, W * p, H));
      return;
    case 'wipeup':
      draw(from);
      drawInside(to, () => ctx.rect(0, H * (1 - p), W, H * p));
      return;
    case 'wipedown':
      draw(from);
      drawInside(to, () => ctx.rect(0, 0, W, H * p));
      return;
    case 'slideleft':
      draw(from, -W * p);
      draw(to, W * (1 - p));
      return;
    case 'slideright':
      draw(from, W * p);
      draw(to, -W * (1 - p));
      return;
    case 'slideup':
      draw(from, 0, -H * p);
      draw(to, 0, H * (1 - p));
      return;
    case 'slidedown':
      draw(from, 0, H * p);
      draw(to, 0, -H * (1 - p));
      return;
    case 'circleopen':
      draw(from);
      drawInside(to, () => ctx.arc(cx, cy, D * p, 0, 2 * Math.PI));
      return;
    case 'circleclose':
      draw(to);
      drawInside(from, () => ctx.arc(cx, cy, D * (1 - p), 0, 2 * Math.PI));
      return;
    case 'radial':
      draw(from);
      drawInside(to, () => {
        ctx.moveTo(cx, cy);
        ctx.arc(cx, cy, 1.5 * D, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * p);
        ctx.closePath();
      });
      return;
    case 'zoomin': {
      draw(to);
      const s = 1 + p;
      ctx.save();
      ctx.globalAlpha = unit(1 - p);
      draw(from, (W - W * s) / 2, (H - H * s) / 2, W * s, H * s);
      ctx.restore();
      return;
    }
    default:
      draw(from);
      drawWithAlpha(to, p);
  }
}
