import { describe, expect, it } from 'vitest';
import { overlayRect } from './overlays';

describe('overlayRect', () => {
  it.each([
    ['0.32 of 1920 over a 4:3 picture', { x: 0.78, y: 0.24, w: 0.32 }, 800, 600, 1920, 1080,
      { x: 1497.6 - 307, y: 259.2 - 230, w: 614, h: 460 }],
    ['a portrait picture, centred, not clamped to the frame', { x: 0.5, y: 0.5, w: 0.5 }, 1080, 1920, 1000, 500,
      { x: 250, y: 250 - 444, w: 500, h: 888 }],
    ['odd sizes round up to even at halves', { x: 0, y: 0, w: 0.1 }, 100, 100, 1010, 100,
      { x: -51, y: -51, w: 102, h: 102 }],
  ])('%s', (_, item, mw, mh, W, H, rect) => {
    const got = overlayRect(item, mw, mh, W, H);
    expect(got.w).toBe(rect.w);
    expect(got.h).toBe(rect.h);
    expect(got.x).toBeCloseTo(rect.x, 9);
    expect(got.y).toBeCloseTo(rect.y, 9);
  });
});
