// Sounds that overlap on one row play together: each gets a lane of the row's height, so every
// one of them is seen. Pure.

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
