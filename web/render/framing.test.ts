import { describe, expect, it } from 'vitest';
import { defaultVisual, type ClipVisual } from '../model/project';
import { valueOr, visualFields } from '../model/record-fields';
import { cropWindow, motionAmount, motionTransform, straightenScale } from './framing';

const visual = (patch: Partial<ClipVisual>): ClipVisual => ({ ...defaultVisual(), ...patch });

describe('straightenScale', () => {
  it.each([
    [0, 1920, 1080, 1],
    [10, 1920, 1080, 1.2935],
    [-10, 1920, 1080, 1.2935],
    [10, 1080, 1920, 1.2935],
    [45, 1000, 1000, Math.SQRT2],
    [0, 0, 0, 1],
  ])('%s degrees on %s x %s -> %s', (angle, w, h, k) => {
    expect(straightenScale(angle, w, h)).toBeCloseTo(k, 4);
  });
});

describe('cropWindow', () => {
  it.each([
    ['no straighten or zoom: the whole picture, pan ignored', { panX: 1, panY: -1 }, 1600, 900,
      { rw: 1600, rh: 900, sw: 1600, sh: 900, cw: 1600, ch: 900, ox: 0, oy: 0 }],
    ['a quarter turn swaps the sides', { rotate: 90 }, 900, 1600,
      { rw: 1600, rh: 900, sw: 1600, sh: 900, cw: 1600, ch: 900, ox: 0, oy: 0 }],
    ['zoom below 1 counts as 1', { zoom: 0.5, panX: 1 }, 1600, 900,
      { rw: 1600, rh: 900, sw: 1600, sh: 900, cw: 1600, ch: 900, ox: 0, oy: 0 }],
    ['zoom 2 panned to the right and top edges', { zoom: 2, panX: 1, panY: -1 }, 1600, 900,
      { rw: 1600, rh: 900, sw: 1600, sh: 900, cw: 800, ch: 450, ox: 400, oy: -225 }],
  ])('%s', (_, patch, w, h, expected) => {
    expect(cropWindow(visual(patch), w, h)).toEqual(expected);
  });

  it('shrinks the window by the straightening zoom, the same for either direction', () => {
    const plus = cropWindow(visual({ straighten: 10 }), 1920, 1080);
    expect(plus.sw).toBeCloseTo(1920 / 1.2935, 0);
    expect(plus.sh).toBeCloseTo(1080 / 1.2935, 0);
    expect(cropWindow(visual({ straighten: -10 }), 1920, 1080)).toEqual(plus);
  });
});

describe('motionTransform', () => {
  const W = 1000;
  const H = 500;
  const m = motionAmount;
  // [motion, time into a 10 s clip, s, dx, dy]
  it.each([
    ['zoom-in', -3, 1, 0, 0],
    ['zoom-in', 5, 1 + m / 2, 0, 0],
    ['zoom-in', 30, 1 + m, 0, 0],
    ['zoom-out', -3, 1 + m, 0, 0],
    ['zoom-out', 30, 1, 0, 0],
    ['pan-left', -3, 1.12, 60, 0],
    ['pan-left', 5, 1.12, 0, 0],
    ['pan-left', 30, 1.12, -60, 0],
    ['pan-right', 0, 1.12, -60, 0],
    ['pan-right', 10, 1.12, 60, 0],
    ['pan-up', 0, 1.12, 0, 30],
    ['pan-up', 10, 1.12, 0, -30],
    ['pan-down', 0, 1.12, 0, -30],
    ['pan-down', 12, 1.12, 0, 30],
    ['none', 5, 1, 0, 0],
    ['spiral', 5, 1, 0, 0],
  ])('%s at %s s', (motion, time, s, dx, dy) => {
    const got = motionTransform(motion, time, 10, W, H);
    expect(got.s).toBeCloseTo(s, 12);
    expect(got.dx).toBeCloseTo(dx, 9);
    expect(got.dy).toBeCloseTo(dy, 9);
  });

  it('shows a clip of no length at progress 0', () => {
    expect(motionTransform('zoom-in', 3, 0, W, H).s).toBe(1);
    expect(motionTransform('zoom-out', 3, -1, W, H).s).toBeCloseTo(1.12, 12);
    expect(motionTransform('pan-left', 3, 0, W, H).dx).toBeCloseTo(60, 9);
  });
});

describe('a fit this version does not know', () => {
  it.each([
    ['fit', 'fit'],
    ['stretch', 'stretch'],
    ['letterbox', 'blur'],
    [undefined, 'blur'],
  ])('%s -> %s', (fit, expected) => expect(valueOr(visualFields.fit, fit)).toBe(expected));
});
