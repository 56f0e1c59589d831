// Where a long export's picture can be cut into pieces that separate FFmpeg processes render and
// a stream-copy join puts back together. A cut may only fall on a frame where nothing blends: at
// the first frame of a clip shown alone (after a cut or after its transition in has ended), or
// where the main track has ended. Items laid over the picture (picture-in-picture, titles) are
// never cut through, so each piece carries whole items. Each piece touches a bounded number of
// clips, so that one process's memory does not grow with the movie. Pure.
import type { MainFrames } from './main-pieces';

/** Movie frames [from, to). */
export interface FrameRange {
  from: number;
  to: number;
}

/** Frames at which the picture may be cut, in order, without 0 and the movie's end. */
export function cutCandidates(plan: MainFrames, total: number, held: readonly FrameRange[]): number[] {
  const frames = new Set<number>();
  for (const piece of plan.pieces) {
    if (piece.kind === 'alone') frames.add(plan.spans[piece.clip].start + piece.from);
  }
  if (plan.total < total) frames.add(plan.total);
  const free = (f: number) => f > 0 && f < total && !held.some((h) => h.from < f && f < h.to);
  return [...frames].filter(free).sort((x, y) => x - y);
}

/** How many main clips show any frame inside the range. */
function clipsWithin(plan: MainFrames, range: FrameRange): number {
  return plan.spans.filter((s) => s.start < range.to && range.from < s.end).length;
}

/**
 * Cuts the movie's `total` frames into consecutive ranges that touch at most `maxClips` clips
 * each where the cuts allow it. A stretch with no allowed cut stays whole however many clips it
 * holds: a right picture matters more than the bound.
 */
export function segmentRanges(plan: MainFrames, total: number, held: readonly FrameRange[], maxClips: number): FrameRange[] {
  // The movie's end closes the last piece like any cut.
  const cuts = [...cutCandidates(plan, total, held), total];
  const ranges: FrameRange[] = [];
  let from = 0;
  let i = 0;
  while (i < cuts.length) {
    // The furthest cut that keeps the piece within the bound, or else the nearest cut at all.
    let pick = -1;
    for (let j = i; j < cuts.length && clipsWithin(plan, { from, to: cuts[j] }) <= maxClips; j++) pick = j;
    if (pick < 0) pick = i;
    ranges.push({ from, to: cuts[pick] });
    from = cuts[pick];
    i = pick + 1;
  }
  return ranges;
}
