import { describe, expect, it } from 'vitest';
import { frameNumberAt, mainPieces } from './main-pieces';

// Laid-out clips as [start, end, trans] in seconds.
const lay = (...clips: [number, number, number][]) => clips.map(([start, end, trans]) => ({ start, end, trans }));

describe('mainPieces', () => {
  it('owns the frames inside [start, end), whatever the float arithmetic', () => {
    expect([frameNumberAt(3, 30), frameNumberAt(0.1 * 3, 30), frameNumberAt(3.65, 30), frameNumberAt(4.45, 30)]).toEqual([90, 9, 110, 134]);
  });

  it.each([
    ['cuts only', lay([0, 1, 0], [1, 2, 0]), 30, [
      { kind: 'alone', clip: 0, from: 0, to: 30 }, { kind: 'alone', clip: 1, from: 0, to: 30 }]],
    ['a cut, then a transition on the last clip', lay([0, 1, 0], [1, 2, 0], [1.5, 2.5, 0.5]), 30, [
      { kind: 'alone', clip: 0, from: 0, to: 30 },
      { kind: 'alone', clip: 1, from: 0, to: 15 },
      { kind: 'blend', clip: 2, frames: 15, tailFrom: 15, skip: 0 },
      { kind: 'alone', clip: 2, from: 15, to: 30 }]],
    // 4.45 s clips with 0.8 s transitions: boundaries between frames are rounded up alike everywhere.
    ['transitions that fall between frames', lay([0, 4.45, 0], [3.65, 8.1, 0.8]), 30, [
      { kind: 'alone', clip: 0, from: 0, to: 110 },
      { kind: 'blend', clip: 1, frames: 24, tailFrom: 110, skip: 0 },
      { kind: 'alone', clip: 1, from: 24, to: 133 }]],
    // The middle clip is blended on both sides at once: the second blend shows from where the first ends.
    ['transitions that overlap', lay([0, 1, 0], [0.1, 1.1, 0.9], [0.2, 1.2, 0.9]), 10, [
      { kind: 'alone', clip: 0, from: 0, to: 1 },
      { kind: 'blend', clip: 1, frames: 9, tailFrom: 1, skip: 0 },
      { kind: 'blend', clip: 2, frames: 9, tailFrom: 1, skip: 8 },
      { kind: 'alone', clip: 2, from: 9, to: 10 }]],
  ])('%s', (_name, laidOut, fps, pieces) => {
    const plan = mainPieces(laidOut, fps);
    expect(plan.pieces).toEqual(pieces);
    // Every frame of the track is shown exactly once.
    const shown = plan.pieces.reduce((sum, p) => sum + (p.kind === 'alone' ? p.to - p.from : p.frames - p.skip), 0);
    expect(shown).toBe(plan.total);
  });
});
