import { describe, expect, it } from 'vitest';
import { mainPieces } from './main-pieces';
import { segmentRanges } from './segments';

// Laid-out clips as [start, end, trans] in seconds; fps 10 keeps the frame numbers readable.
const lay = (...clips: [number, number, number][]) => clips.map(([start, end, trans]) => ({ start, end, trans }));
// Ten 1 s clips joined by cuts.
const cutsOnly = lay(...Array.from({ length: 10 }, (_, n): [number, number, number] => [n, n + 1, 0]));
// Ten 2 s clips, each after the first entering by a 0.5 s transition.
const blended = lay(...Array.from({ length: 10 }, (_, n): [number, number, number] => [n * 1.5, n * 1.5 + 2, n ? 0.5 : 0]));

describe('segmentRanges', () => {
  it.each([
    ['cuts only, three clips a piece', cutsOnly, 100, [], 3,
      [{ from: 0, to: 30 }, { from: 30, to: 60 }, { from: 60, to: 90 }, { from: 90, to: 100 }]],
    // A piece starts where a clip is shown alone after its transition in, never inside a blend.
    ['transitions everywhere', blended, 145, [], 4,
      [{ from: 0, to: 50 }, { from: 50, to: 95 }, { from: 95, to: 145 }]],
    ['an item over the cut at 30 moves it back to 20', cutsOnly, 100, [{ from: 25, to: 35 }], 3,
      [{ from: 0, to: 20 }, { from: 20, to: 50 }, { from: 50, to: 80 }, { from: 80, to: 100 }]],
    ['no allowed cut: the movie stays whole', cutsOnly, 100, [{ from: 0, to: 100 }], 3, [{ from: 0, to: 100 }]],
    ['an item over five clips: that piece goes over the bound, the rest keep it', cutsOnly, 100, [{ from: 5, to: 45 }], 3,
      [{ from: 0, to: 50 }, { from: 50, to: 80 }, { from: 80, to: 100 }]],
  ])('%s', (_name, laidOut, total, held, maxClips, ranges) => {
    const plan = mainPieces(laidOut, 10);
    const got = segmentRanges(plan, total, held, maxClips);
    expect(got).toEqual(ranges);
    const blends = plan.pieces.flatMap((p) => (p.kind === 'blend' ? [{ from: plan.spans[p.clip].start, to: plan.spans[p.clip - 1].end }] : []));
    for (const { from } of got) expect(blends.some((b) => b.from < from && from < b.to)).toBe(false);
  });
});
