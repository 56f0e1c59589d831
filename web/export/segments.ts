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
  // One walk through the frames and the held ranges, both by their start: a frame is held when a
  // range that starts before it ends after it.
  const byStart = [...held].sort((x, y) => x.from - y.from);
  let next = 0;
  let reach = -Infinity;
  return [...frames].sort((x, y) => x - y).filter((f) => {
    while (next < byStart.length && byStart[next].from < f) reach = Math.max(reach, byStart[next++].to);
    return f > 0 && f < total && !(reach > f);
  });
}

/** How many of the rising values lie below `frame`, or at it too when `orEqual`. */
function countBelow(values: readonly number[], frame: number, orEqual: boolean): number {
  let low = 0;
  let high = values.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (values[mid] < frame || (orEqual && values[mid] === frame)) low = mid + 1;
    else high = mid;
  }
  return low;
}

/**
 * How many main clips show any frame inside a range. Laid out in order, the clips' starts and ends
 * rise, so the count is the clips starting before the range's end less those ending by its start;
 * spans that do not rise (which layout never makes) are counted one by one.
 */
function clipCounter(plan: MainFrames): (range: FrameRange) => number {
  const starts = plan.spans.map((s) => s.start);
  const ends = plan.spans.map((s) => s.end);
  const rising = (list: number[]) => list.every((x, i) => i === 0 || list[i - 1] <= x);
  const oneByOne = (range: FrameRange) => plan.spans.filter((s) => s.start < range.to && range.from < s.end).length;
  if (!rising(starts) || !rising(ends)) return oneByOne;
  return (range) => (range.from < range.to ? countBelow(starts, range.to, false) - countBelow(ends, range.from, true) : oneByOne(range));
}

/**
 * Cuts the movie's `total` frames into consecutive ranges that touch at most `maxClips` clips
 * each where the cuts allow it. A stretch with no allowed cut stays whole however many clips it
 * holds: a right picture matters more than the bound.
 */
export function segmentRanges(plan: MainFrames, total: number, held: readonly FrameRange[], maxClips: number): FrameRange[] {
  // The movie's end closes the last piece like any cut.
  const cuts = [...cutCandidates(plan, total, held), total];
  const clipsWithin = clipCounter(plan);
  const ranges: FrameRange[] = [];
  let from = 0;
  let i = 0;
  while (i < cuts.length) {
    // The furthest cut that keeps the piece within the bound, or else the nearest cut at all.
    let pick = -1;
    for (let j = i; j < cuts.length && clipsWithin({ from, to: cuts[j] }) <= maxClips; j++) pick = j;
    if (pick < 0) pick = i;
    ranges.push({ from, to: cuts[pick] });
    from = cuts[pick];
    i = pick + 1;
  }
  return ranges;
}
