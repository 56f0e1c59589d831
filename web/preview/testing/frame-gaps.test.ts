import { describe, expect, it } from 'vitest';
import { emptySlots, gapsOver, type DrawnFrame } from './frame-gaps';

/** Frames drawn `everyMs` apart on the wall clock, the movie keeping wall time. */
const steady = (count: number, everyMs: number, from = 0): DrawnFrame[] =>
  Array.from({ length: count }, (_, i) => ({ at: from + i * everyMs, time: (from + i * everyMs) / 1000 }));

describe('empty movie slots', () => {
  it('a freeze counts its slots even when the frames around it were drawn faster than the movie', () => {
    // 33 draws a second (more than the movie's 30) for 4.5 s, a 566 ms freeze, then 33 again: more
    // draws than slots overall, and the 16 slots of the freeze without a picture.
    const before = steady(150, 1000 / 33);
    const after = steady(160, 1000 / 33, before[149].at + 566);
    expect(before.length + after.length).toBeGreaterThan(((after[159].at - before[0].at) / 1000) * 30);
    expect(emptySlots([...before, ...after], 30)).toBe(16);
  });

  it.each([
    ['no frame', [], 0],
    ['one frame a slot', steady(30, 1000 / 30), 0],
    ['two frames in every other slot', steady(30, 1000 / 30).flatMap((f, i) => (i % 2 ? [] : [f, { ...f, at: f.at + 1 }])), 14],
  ])('%s', (_name, frames, empty) => {
    expect(emptySlots(frames as DrawnFrame[], 30)).toBe(empty);
  });
});

describe('long gaps', () => {
  it('lists each wait over the limit with the movie time that ended it', () => {
    const frames = [...steady(3, 33), { at: 800, time: 0.8 }, { at: 833, time: 0.833 }, { at: 990, time: 0.99 }];
    expect(gapsOver(frames, 100)).toEqual([
      { ms: 734, at: 0.8 },
      { ms: 157, at: 0.99 },
    ]);
  });
});
