// Sounds that overlap on one row play together: each gets a lane of its own, so every one of them
// is seen, named and can be grabbed. Pure.

export interface Lanes {
  /** The lane of each item by id, 0 at the top. */
  lane: ReadonlyMap<string, number>;
  /** How many lanes the row needs: 1 when nothing overlaps. */
  count: number;
}

/** Lanes for items on one row: each, in order of start, takes the first lane free by then. */
export function stackLanes(items: readonly { id: string; start: number; duration: number }[]): Lanes {
  const ends: number[] = [];
  const lane = new Map<string, number>();
  for (const item of [...items].sort((a, b) => a.start - b.start)) {
    let free = ends.findIndex((end) => end <= item.start);
    if (free < 0) free = ends.push(0) - 1;
    ends[free] = item.start + item.duration;
    lane.set(item.id, free);
  }
  return { lane, count: Math.max(1, ends.length) };
}

/** The height of a row without lanes, and of each lane: tall enough for a readable name and a grab. */
export const plainRowHeight = 36;
export const laneHeight = 22;
/** The row's 4 px margins above and below its blocks. */
const rowMargins = 8;

/** How tall a row with `count` lanes is: the plain height, grown so that no lane gets narrower. */
export function rowHeight(count: number): number {
  return Math.max(plainRowHeight, rowMargins + count * laneHeight);
}
