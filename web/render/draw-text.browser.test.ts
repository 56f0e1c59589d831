import { describe, expect, it } from 'vitest';
import { defaultTextStyle, newTextItem, type TextItem, type TextStyle } from '../model/project';
import { drawText, drawTextItem, renderTextPng, titleFont } from './draw-text';
import { canvas, ctxOf } from './test-pictures';
import { titleTemplates } from '../model/title-templates';
import { titleAnimation } from '../model/frame';

const template = (id: string) => titleTemplates.find((t) => t.id === id)!;
const item = (text: string, style: Partial<TextStyle>, duration = 4): TextItem => newTextItem(0, text, style, duration);

function paint(W: number, H: number, draw: (ctx: CanvasRenderingContext2D) => void): CanvasRenderingContext2D {
  const ctx = ctxOf(canvas(W, H));
  draw(ctx);
  return ctx;
}

type Pixel = [number, number, number, number];
/** Bounds of the pixels that pass the test, or null when none does. */
function bounds(ctx: CanvasRenderingContext2D, test: (px: Pixel) => boolean) {
  const { width: W, height: H } = ctx.canvas;
  const d = ctx.getImageData(0, 0, W, H).data;
  let left = W, right = -1, top = H, bottom = -1;
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      const i = (y * W + x) * 4;
      if (!test([d[i], d[i + 1], d[i + 2], d[i + 3]])) continue;
      left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
  }
  return right < 0 ? null : { left, right: right + 1, top, bottom: bottom + 1 };
}
const count = (ctx: CanvasRenderingContext2D, test: (px: Pixel) => boolean) => {
  const d = ctx.getImageData(0, 0, ctx.canvas.width, ctx.canvas.height).data;
  let n = 0;
  for (let i = 0; i < d.length; i += 4) if (test([d[i], d[i + 1], d[i + 2], d[i + 3]])) n++;
  return n;
};
const painted = (px: Pixel) => px[3] > 0;
/** Within two pixels: measured bounds include the antialiased edge pixels on each side. */
const expectNear = (got: number, want: number) => expect(Math.abs(got - want)).toBeLessThanOrEqual(2);
const near = (r: number, g: number, b: number) => (px: Pixel) => px[3] === 255 && Math.abs(px[0] - r) + Math.abs(px[1] - g) + Math.abs(px[2] - b) <= 6;

describe('drawText', () => {
  it('writes the font text of the default style', () => {
    expect(titleFont(defaultTextStyle(), 1080 * 0.09)).toBe('800 97.2px "Segoe UI", "Segoe UI", sans-serif');
    expect(titleFont({ ...defaultTextStyle(), italic: true, weight: 400 }, 4)).toBe('italic 400 4px "Segoe UI", "Segoe UI", sans-serif');
  });

  it('draws a boxed headline: a solid box centred on the anchor with white letters on it', () => {
    const W = 640, H = 360, P = 0.09 * H, b = 0.35 * P;
    const ctx = paint(W, H, (c) => drawText(c, W, H, item('Top 5 Tips', template('boxed').style)));
    const box = bounds(ctx, painted)!;
    expect(ctx.getImageData(box.left + 3, H / 2, 1, 1).data).toEqual(new Uint8ClampedArray([225, 29, 72, 255]));
    expectNear((box.left + box.right) / 2, W / 2);
    expectNear((box.top + box.bottom) / 2, H / 2);
    expectNear(box.bottom - box.top, 1.22 * P + 1.2 * b);
    expect(count(ctx, near(255, 255, 255))).toBeGreaterThan(200);
  });

  it('draws an outline of outlineWidth x size outside the letters', () => {
    const W = 800, H = 300, P = 0.15 * H;
    const style = template('impact').style;
    const outlined = paint(W, H, (c) => drawText(c, W, H, item('Game Day', { ...style, shadow: false })));
    const bare = paint(W, H, (c) => drawText(c, W, H, item('Game Day', { ...style, shadow: false, outline: null })));
    expect(count(outlined, near(255, 225, 77))).toBeGreaterThan(500);
    expect(count(outlined, near(0, 0, 0))).toBeGreaterThan(500);
    const [a, o] = [bounds(bare, painted)!, bounds(outlined, painted)!];
    expectNear(a.left - o.left, 0.07 * P);
    expectNear(o.right - a.right, 0.07 * P);
  });

  it.each([
    ['two words that do not fit side by side make two lines', 'Wonderful Adventures', 0.5, 2],
    ['a blank line in the middle stays', 'Top\n\nBottom', 0.5, 3],
  ])('%s, centred on the anchor as a block', (_, text, y, lines) => {
    const W = 300, H = 400, P = 0.1 * H, b = 0.35 * P;
    const ctx = paint(W, H, (c) => drawText(c, W, H, item(text, { size: 0.1, y, box: '#000000', boxOpacity: 1, shadow: false })));
    const box = bounds(ctx, painted)!;
    expectNear(box.bottom - box.top, lines * 1.22 * P + 1.2 * b);
    expectNear((box.top + box.bottom) / 2, y * H);
  });

  it('pushes a block near the bottom edge up so it stays 0.2 x size inside', () => {
    const W = 640, H = 360, P = 0.09 * H, b = 0.35 * P;
    const ctx = paint(W, H, (c) => drawText(c, W, H, item('Low', { y: 0.98, box: '#000000', boxOpacity: 1, shadow: false })));
    expectNear(bounds(ctx, painted)!.top, H - 0.2 * P - 1.22 * P - 0.6 * b);
  });

  it('spaces letters, writes capitals, and draws tiny sizes at 4 px', () => {
    const W = 900, H = 200;
    const plain = bounds(paint(W, H, (c) => drawText(c, W, H, item('SPACED', { shadow: false }))), painted)!;
    const spaced = bounds(paint(W, H, (c) => drawText(c, W, H, item('SPACED', { shadow: false, spacing: 0.35 }))), painted)!;
    expect(spaced.right - spaced.left - (plain.right - plain.left)).toBeGreaterThan(5 * 0.3 * 0.09 * H);

    const upper = paint(W, H, (c) => drawText(c, W, H, item('Mixed case', { uppercase: true })));
    const capitals = paint(W, H, (c) => drawText(c, W, H, item('MIXED CASE', {})));
    expect(upper.getImageData(0, 0, W, H).data).toEqual(capitals.getImageData(0, 0, W, H).data);

    const tiny = paint(1920, 1080, (c) => drawText(c, 1920, 1080, item('x', { size: 0.001, box: '#000000', boxOpacity: 1, shadow: false })));
    const box = bounds(tiny, painted)!;
    expectNear(box.bottom - box.top, 4 * 1.22 + 4 * 0.42);
  });

  it('casts a soft shadow below the letters', () => {
    const W = 400, H = 200;
    const ctx = paint(W, H, (c) => drawText(c, W, H, item('Shadow', {})));
    expect(count(ctx, (px) => px[3] > 10 && px[3] < 200 && px[0] < 40 && px[1] < 40 && px[2] < 40)).toBeGreaterThan(100);
  });

  it('draws a malformed colour as the default colour, and malformed outline and box as none', () => {
    const W = 400, H = 200;
    const ctx = paint(W, H, (c) => {
      c.fillStyle = '#00ff00'; // a caller's leftover colour must not leak into the title
      drawText(c, W, H, item('Colour', { color: 'sky blue', outline: '#12', box: 'url(x)', shadow: false }));
    });
    const opaque = count(ctx, (px) => px[3] === 255);
    expect(opaque).toBeGreaterThan(100);
    expect(count(ctx, near(255, 255, 255))).toBe(opaque);
  });
});

describe('drawTextItem', () => {
  const W = 640, H = 360, P = 0.09 * H;
  const boxed = (anim: TextStyle['anim']) => item('Moving', { anim, box: '#0000ff', boxOpacity: 1, shadow: false }, 2);
  const at = (anim: TextStyle['anim'], t: number) => paint(W, H, (c) => drawTextItem(c, W, H, boxed(anim), titleAnimation(boxed(anim), t)));
  const rest = bounds(at('none', 1), painted)!;

  it.each([
    ['fade', 0, 0, 0, 0],
    ['fade', 0.25, 128, 0, 0],
    ['fade', 1, 255, 0, 0],
    ['fade', 2, 0, 0, 0],
    ['none', 0, 255, 0, 0],
    ['slide-up', 0.25, 128, 0, 0.06 * H * 0.25],
    ['slide-up', 0.5, 255, 0, 0],
    ['slide-left', 0.25, 128, 0.06 * W * 0.25, 0],
    ['slide-right', 0.25, 128, -0.06 * W * 0.25, 0],
  ] as const)('%s at %s s: alpha %s, moved by (%s, %s)', (anim, t, alpha, dx, dy) => {
    const ctx = at(anim, t);
    const box = bounds(ctx, painted);
    if (alpha === 0) {
      expect(box).toBeNull();
      return;
    }
    expectNear(box!.left - rest.left, dx);
    expectNear(box!.top - rest.top, dy);
    const centre = ctx.getImageData(box!.left + 0.2 * P, (box!.top + box!.bottom) / 2, 1, 1).data;
    expect(Math.abs(centre[3] - alpha)).toBeLessThanOrEqual(2);
  });
});

describe('renderTextPng', () => {
  it('gives the resting title on a transparent picture of the exact size, whatever the animation', async () => {
    const W = 480, H = 270;
    const style = { ...template('lower').style };
    const png = await renderTextPng(W, H, item('Name · Place', style));
    for (const anim of ['none', 'fade', 'slide-up'] as const) {
      expect(await renderTextPng(W, H, item('Name · Place', { ...style, anim }))).toBe(png);
    }
    expect(png.startsWith('data:')).toBe(false);
    const img = new Image();
    img.src = `data:image/png;base64,${png}`;
    await img.decode();
    expect([img.naturalWidth, img.naturalHeight]).toEqual([W, H]);
    const ctx = paint(W, H, (c) => c.drawImage(img, 0, 0));
    const direct = paint(W, H, (c) => drawText(c, W, H, item('Name · Place', style)));
    expect(ctx.getImageData(0, 0, 1, 1).data[3]).toBe(0);
    expect(bounds(ctx, painted)).toEqual(bounds(direct, painted));
  });
});
