// Draws the blend of two fully drawn frames during a transition. FFmpeg's `xfade` draws the same
// kinds in the export; unknown kinds are drawn as a cross-fade.
import type { TransitionKind } from '../model/catalogues';
import { transitionFields, valueOr } from '../model/record-fields';
import type { Context2D } from './picture';

type Frame = CanvasImageSource;

const unit = (a: number) => Math.min(1, Math.max(0, a));

/** The two frames on one canvas, with the drawing steps every transition is made of. */
interface Blend {
  ctx: Context2D;
  W: number;
  H: number;
  from: Frame;
  to: Frame;
  draw(frame: Frame, x?: number, y?: number, w?: number, h?: number): void;
  drawWithAlpha(frame: Frame, alpha: number): void;
  drawInside(frame: Frame, region: () => void): void;
}

function blendOn(ctx: Context2D, W: number, H: number, from: Frame, to: Frame): Blend {
  const draw = (frame: Frame, x = 0, y = 0, w = W, h = H) => ctx.drawImage(frame, x, y, w, h);
  return {
    ctx, W, H, from, to, draw,
    drawWithAlpha(frame, alpha) {
      ctx.save();
      ctx.globalAlpha = unit(alpha);
      draw(frame);
      ctx.restore();
    },
    drawInside(frame, region) {
      ctx.save();
      ctx.beginPath();
      region();
      ctx.clip();
      draw(frame);
      ctx.restore();
    },
  };
}

/** Half the frame's diagonal: a circle of this radius covers the frame. */
const reach = ({ W, H }: Blend) => Math.hypot(W, H) / 2;

function dipThrough(colour: string) {
  return (b: Blend, p: number) => {
    b.ctx.save();
    b.ctx.fillStyle = colour;
    b.ctx.fillRect(0, 0, b.W, b.H);
    b.ctx.restore();
    if (p < 0.5) b.drawWithAlpha(b.from, 1 - 2 * p);
    else b.drawWithAlpha(b.to, 2 * (p - 0.5));
  };
}

// Every kind the catalogue names has its drawing here: the compiler checks none is missing.
const painters: Record<TransitionKind, (b: Blend, p: number) => void> = {
  fade: (b, p) => {
    b.draw(b.from);
    b.drawWithAlpha(b.to, p);
  },
  fadeblack: dipThrough('#000'),
  fadewhite: dipThrough('#fff'),
  wipeleft: (b, p) => {
    b.draw(b.from);
    b.drawInside(b.to, () => b.ctx.rect(b.W * (1 - p), 0, b.W * p, b.H));
  },
  wiperight: (b, p) => {
    b.draw(b.from);
    b.drawInside(b.to, () => b.ctx.rect(0, 0, b.W * p, b.H));
  },
  wipeup: (b, p) => {
    b.draw(b.from);
    b.drawInside(b.to, () => b.ctx.rect(0, b.H * (1 - p), b.W, b.H * p));
  },
  wipedown: (b, p) => {
    b.draw(b.from);
    b.drawInside(b.to, () => b.ctx.rect(0, 0, b.W, b.H * p));
  },
  slideleft: (b, p) => {
    b.draw(b.from, -b.W * p);
    b.draw(b.to, b.W * (1 - p));
  },
  slideright: (b, p) => {
    b.draw(b.from, b.W * p);
    b.draw(b.to, -b.W * (1 - p));
  },
  slideup: (b, p) => {
    b.draw(b.from, 0, -b.H * p);
    b.draw(b.to, 0, b.H * (1 - p));
  },
  slidedown: (b, p) => {
    b.draw(b.from, 0, b.H * p);
    b.draw(b.to, 0, -b.H * (1 - p));
  },
  circleopen: (b, p) => {
    b.draw(b.from);
    b.drawInside(b.to, () => b.ctx.arc(b.W / 2, b.H / 2, reach(b) * p, 0, 2 * Math.PI));
  },
  circleclose: (b, p) => {
    b.draw(b.to);
    b.drawInside(b.from, () => b.ctx.arc(b.W / 2, b.H / 2, reach(b) * (1 - p), 0, 2 * Math.PI));
  },
  radial: (b, p) => {
    b.draw(b.from);
    b.drawInside(b.to, () => {
      b.ctx.moveTo(b.W / 2, b.H / 2);
      b.ctx.arc(b.W / 2, b.H / 2, 1.5 * reach(b), -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * p);
      b.ctx.closePath();
    });
  },
  zoomin: (b, p) => {
    b.draw(b.to);
    const s = 1 + p;
    b.ctx.save();
    b.ctx.globalAlpha = unit(1 - p);
    b.draw(b.from, (b.W - b.W * s) / 2, (b.H - b.H * s) / 2, b.W * s, b.H * s);
    b.ctx.restore();
  },
};

export function drawTransition(
  ctx: Context2D,
  W: number,
  H: number,
  kind: string,
  p: number,
  from: Frame,
  to: Frame,
): void {
  // A kind this version does not know (a newer or hand-edited file) is drawn as the field's default.
  painters[valueOr(transitionFields.kind, kind)](blendOn(ctx, W, H, from, to), p);
}
