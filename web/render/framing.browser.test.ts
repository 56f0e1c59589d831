import { describe, expect, it } from 'vitest';
import { defaultVisual, type ClipVisual } from '../model/project';
import { drawClipVisual } from './draw-clip';
import { motionAmount, motionTransform } from './framing';
import type { Picture } from './picture';
import { blue, canvas, css, ctxOf, distance, gridPicture, green, nameOf, pixel, quadrants, red, solid, type RGB } from './test-pictures';

const background: RGB = [16, 32, 48];

function draw(W: number, H: number, pic: Picture, patch: Partial<ClipVisual>, canvasFilters: boolean, time = 0, length = 1) {
  const ctx = ctxOf(canvas(W, H));
  ctx.fillStyle = css(background);
  ctx.fillRect(0, 0, W, H);
  drawClipVisual(ctx, W, H, pic, { ...defaultVisual(), ...patch }, time, length, { canvasFilters });
  return ctx;
}

/** Colour names at the centres of the frame's four quadrants: top left, top right, bottom left, bottom right. */
function quadrantNames(ctx: CanvasRenderingContext2D, W: number, H: number): string[] {
  return [
    [0.25, 0.25],
    [0.75, 0.25],
    [0.25, 0.75],
    [0.75, 0.75],
  ].map(([x, y]) => nameOf(pixel(ctx, x * W, y * H)));
}

describe.each([
  ['with canvas filters', true],
  ['without canvas filters', false],
])('framing %s', (_, canvasFilters) => {
  const square = quadrants(100, 100);

  it.each([
    ['as it is', {}, ['red', 'green', 'blue', 'yellow']],
    ['turned 90 degrees clockwise', { rotate: 90 }, ['blue', 'red', 'yellow', 'green']],
    ['turned 180 degrees', { rotate: 180 }, ['yellow', 'blue', 'green', 'red']],
    ['turned 270 degrees', { rotate: 270 }, ['green', 'yellow', 'red', 'blue']],
    ['mirrored left-right', { flipH: true }, ['green', 'red', 'yellow', 'blue']],
    ['mirrored upside-down', { flipV: true }, ['blue', 'yellow', 'red', 'green']],
    // Turned first, then mirrored: the other order would give red bottom left.
    ['turned 90 degrees, then mirrored upside-down', { rotate: 90, flipV: true }, ['yellow', 'green', 'blue', 'red']],
    ['zoomed 2x onto the top left corner', { zoom: 2, panX: -1, panY: -1 }, ['red', 'red', 'red', 'red']],
    ['zoomed 2x onto the bottom right corner', { zoom: 2, panX: 1, panY: 1 }, ['yellow', 'yellow', 'yellow', 'yellow']],
    ['zoomed 2x, centred', { zoom: 2 }, ['red', 'green', 'blue', 'yellow']],
  ] as [string, Partial<ClipVisual>, string[]][])('draws a picture %s', (_, patch, names) => {
    expect(quadrantNames(draw(200, 200, square, { fit: 'fill', ...patch }, canvasFilters), 200, 200)).toEqual(names);
  });

  it('straightens clockwise for positive angles, with enough zoom to hide the corners', () => {
    const halves = gridPicture(200, 200, 1, 2, (_, row) => (row === 0 ? red : blue));
    for (const [angle, right, left] of [
      [20, 'red', 'blue'],
      [-20, 'blue', 'red'],
    ] as const) {
      const ctx = draw(200, 200, halves, { fit: 'fill', straighten: angle }, canvasFilters);
      // Just below the centre line: on the right the red half has come down (clockwise), or not.
      expect([nameOf(pixel(ctx, 170, 110)), nameOf(pixel(ctx, 30, 110))]).toEqual([right, left]);
      for (const [x, y] of [[0, 0], [199, 0], [0, 199], [199, 199]]) {
        expect(distance(pixel(ctx, x, y), background)).toBeGreaterThan(40);
      }
    }
  });

  describe('each fit of a 2:1 picture in a square frame', () => {
    // Four vertical stripes: red, green, blue, red.
    const stripes = gridPicture(200, 100, 4, 1, (col) => [red, green, blue, red][col]);
    const at = (fit: string, x: number, y: number) => nameOf(pixel(draw(200, 200, stripes, { fit: fit as ClipVisual['fit'] }, canvasFilters), x, y));

    it('fit: whole picture with bars of the background', () => {
      expect([at('fit', 10, 100), at('fit', 190, 100), at('fit', 100, 20)]).toEqual(['red', 'red', 'rgb(16,32,48)']);
    });
    it('fill: cropped to the middle stripes', () => {
      expect([at('fill', 10, 20), at('fill', 190, 180)]).toEqual(['green', 'blue']);
    });
    it('stretch: the whole picture, distorted to the frame', () => {
      expect([at('stretch', 10, 10), at('stretch', 60, 190), at('stretch', 190, 190)]).toEqual(['red', 'green', 'red']);
    });
    it('blur: the sharp picture fitted over a darkened copy that fills the frame', () => {
      const colour: RGB = [200, 160, 80];
      const ctx = draw(200, 200, solid(200, 100, colour), { fit: 'blur' }, canvasFilters);
      expect(distance(pixel(ctx, 100, 100), colour)).toBeLessThanOrEqual(2);
      expect(distance(pixel(ctx, 100, 25), [150, 120, 60])).toBeLessThanOrEqual(6);
    });
    it('an unknown fit is drawn as the default, blur', () => {
      const unknown = draw(200, 200, stripes, { fit: 'letterbox' as ClipVisual['fit'] }, canvasFilters);
      const blur = draw(200, 200, stripes, { fit: 'blur' }, canvasFilters);
      expect(unknown.getImageData(0, 0, 200, 200).data).toEqual(blur.getImageData(0, 0, 200, 200).data);
    });
  });

  describe('motion', () => {
    // Red left of x = W/4 or above y = H/4, blue elsewhere: the two edges show where the
    // picture's quarter lines land, which gives the scale about the centre and the offset.
    const W = 400;
    const H = 200;
    const marker = gridPicture(W, H, 4, 4, (col, row) => (col === 0 || row === 0 ? red : blue));
    const edgeAlong = (ctx: CanvasRenderingContext2D, horizontal: boolean) => {
      const n = horizontal ? W : H;
      for (let i = 1; i < n; i++) {
        const px = horizontal ? pixel(ctx, i, H * 0.6) : pixel(ctx, W * 0.6, i);
        if (px[2] > px[0]) return i;
      }
      return n;
    };

    it.each(['zoom-in', 'zoom-out', 'pan-left', 'pan-right', 'pan-up', 'pan-down', 'none'])('%s at its start, middle and end', (motion) => {
      for (const time of [0, 2, 4]) {
        const ctx = draw(W, H, marker, { fit: 'fill', motion: motion as ClipVisual['motion'] }, canvasFilters, time, 4);
        const m = motionTransform(motion, time, 4, W, H);
        expect(edgeAlong(ctx, true)).toBeCloseTo(W / 2 + m.dx - (m.s * W) / 4, -0.5);
        expect(edgeAlong(ctx, false)).toBeCloseTo(H / 2 + m.dy - (m.s * H) / 4, -0.5);
      }
    });

    it('moves by the full amount over the clip', () => {
      const start = draw(W, H, marker, { fit: 'fill', motion: 'pan-left' }, canvasFilters, 0, 4);
      const end = draw(W, H, marker, { fit: 'fill', motion: 'pan-left' }, canvasFilters, 4, 4);
      expect(edgeAlong(start, true) - edgeAlong(end, true)).toBeCloseTo(motionAmount * W, -0.5);
    });
  });
});
