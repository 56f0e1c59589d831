import { describe, expect, it } from 'vitest';
import { measureTilt } from './tilt';

/**
 * A w x h picture of dark and light bands whose edges run at `degrees` (positive: turned clockwise
 * on screen, y pointing down). Each edge ramps over 4 pixels, soft as in a photograph: on a hard
 * one-pixel step the Sobel operator's direction is biased by the edge's sub-pixel position.
 */
function bands(degrees: number, w = 240, h = 160, period = 40): Uint8ClampedArray {
  const out = new Uint8ClampedArray(w * h * 4);
  const a = (degrees * Math.PI) / 180;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const across = (y + 0.5 - h / 2) * Math.cos(a) - (x + 0.5 - w / 2) * Math.sin(a);
      const phase = ((across % period) + period) % period;
      const toEdge = Math.min(Math.abs(phase - period / 4), Math.abs(phase - (3 * period) / 4));
      const inside = phase > period / 4 && phase < (3 * period) / 4 ? 1 : -1;
      const v = 30 + 200 * Math.min(1, Math.max(0, 0.5 + (inside * toEdge) / 4));
      out.set([v, v, v, 255], (y * w + x) * 4);
    }
  }
  return out;
}

function flat(w = 64, h = 48): Uint8ClampedArray {
  return new Uint8ClampedArray(w * h * 4).fill(128);
}

describe('measureTilt', () => {
  it.each([5, -5, 2.5, 12])('finds edges turned by %f degrees within 0.2', (degrees) => {
    expect(Math.abs(measureTilt(bands(degrees), 240, 160) - degrees)).toBeLessThanOrEqual(0.2);
  });

  it('measures 0 on a level picture, a flat one, and beyond 20 degrees', () => {
    expect(measureTilt(bands(0), 240, 160)).toBe(0);
    expect(measureTilt(flat(), 64, 48)).toBe(0);
    expect(measureTilt(bands(30), 240, 160)).toBe(0);
  });

  it('measures 0 when edges spread evenly over every direction', () => {
    // Rings: every edge direction equally strong.
    const w = 200, h = 200;
    const rings = new Uint8ClampedArray(w * h * 4);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const v = Math.floor(Math.hypot(x - w / 2, y - h / 2) / 10) % 2 ? 230 : 30;
        rings.set([v, v, v, 255], (y * w + x) * 4);
      }
    }
    expect(measureTilt(rings, w, h)).toBe(0);
  });
});
