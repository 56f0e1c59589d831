import { describe, expect, it } from 'vitest';
import { drawTransition } from './draw-transition';
import { canvas, ctxOf, gridPicture, green, red, blue, yellow, type RGB } from './test-pictures';
import { transitions } from '../model/catalogues';

const W = 200;
const H = 120;
const cx = W / 2;
const cy = H / 2;
const D = Math.hypot(W, H) / 2;
// `from` is red left and green right; `to` is blue on top and yellow below.
const fromAt = (x: number): RGB => (x < W / 2 ? red : green);
const toAt = (_x: number, y: number): RGB => (y < H / 2 ? blue : yellow);
const from = gridPicture(W, H, 2, 1, (col) => (col === 0 ? red : green)).el as HTMLCanvasElement;
const to = gridPicture(W, H, 1, 2, (_, row) => (row === 0 ? blue : yellow)).el as HTMLCanvasElement;

const mix = (a: RGB, b: RGB, t: number): RGB => [0, 1, 2].map((c) => a[c] * (1 - t) + b[c] * t) as unknown as RGB;
const black: RGB = [0, 0, 0];
const white: RGB = [255, 255, 255];

/** What each kind shows at a point, from the geometry of the kind (independent of the drawing code). */
function expected(kind: string, p: number, x: number, y: number): RGB {
  const src = fromAt(x);
  const dst = toAt(x, y);
  const clockAngle = (Math.atan2(x - cx, -(y - cy)) * 180) / Math.PI; // 0 at twelve o'clock, clockwise
  switch (kind) {
    case 'fadeblack':
    case 'fadewhite': {
      const fill = kind === 'fadeblack' ? black : white;
      return p < 0.5 ? mix(fill, src, 1 - 2 * p) : mix(fill, dst, 2 * p - 1);
    }
    case 'wipeleft': return x >= W * (1 - p) ? dst : src;
    case 'wiperight': return x < W * p ? dst : src;
    case 'wipeup': return y >= H * (1 - p) ? dst : src;
    case 'wipedown': return y < H * p ? dst : src;
    case 'slideleft': return x < W * (1 - p) ? fromAt(x + W * p) : toAt(x - W * (1 - p), y);
    case 'slideright': return x >= W * p ? fromAt(x - W * p) : toAt(x + W * (1 - p), y);
    case 'slideup': return y < H * (1 - p) ? fromAt(x) : toAt(x, y - H * (1 - p));
    case 'slidedown': return y >= H * p ? fromAt(x) : toAt(x, y + H * (1 - p));
    case 'circleopen': return Math.hypot(x - cx, y - cy) < D * p ? dst : src;
    case 'circleclose': return Math.hypot(x - cx, y - cy) < D * (1 - p) ? src : dst;
    case 'radial': return (clockAngle + 360) % 360 < 360 * p ? dst : src;
    case 'zoomin': {
      const s = 1 + p;
      return mix(dst, fromAt(cx + (x - cx) / s), 1 - p);
    }
    default: return mix(src, dst, p);
  }
}

// Points near an edge of a region (in the pictures or in the transition's own shapes) are left
// out: there antialiasing decides.
function clearOfEdges(kind: string, p: number, x: number, y: number): boolean {
  const here = expected(kind, p, x, y).join();
  return [[-3, 0], [3, 0], [0, -3], [0, 3], [-3, -3], [3, 3], [3, -3], [-3, 3]].every(
    ([dx, dy]) => expected(kind, p, x + dx, y + dy).join() === here,
  );
}

describe.each([...transitions.map((t): string => t.id), 'no-such-kind'])('%s', (kind) => {
  it.each([0, 0.25, 0.5, 0.75, 1])('at progress %s', (p) => {
    const ctx = ctxOf(canvas(W, H));
    ctx.fillStyle = '#808080';
    ctx.fillRect(0, 0, W, H);
    drawTransition(ctx, W, H, kind, p, from, to);
    const data = ctx.getImageData(0, 0, W, H).data;
    let checked = 0;
    for (let y = 2; y < H; y += 5) {
      for (let x = 2; x < W; x += 5) {
        if (!clearOfEdges(kind, p, x, y)) continue;
        const want = expected(kind, p, x, y);
        const at = (y * W + x) * 4;
        const got = [data[at], data[at + 1], data[at + 2]];
        const off = Math.max(...want.map((v, c) => Math.abs(v - got[c])));
        if (off > 3) expect.fail(`(${x}, ${y}) shows ${got} instead of ${want.map(Math.round)}`);
        checked++;
      }
    }
    expect(checked).toBeGreaterThan(500);
  });
});
