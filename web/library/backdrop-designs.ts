// The designs the Backdrops tab lists: numbered seeds, each with its kind.
import { backdropKinds } from '../generate/backdrops';

export type BackdropMode = 'plain' | 'cards' | 'flow';

export interface BackdropDesign {
  kind: string;
  seed: number;
}

/** How many designs a set shows, and how many "More" adds. */
export const designsPerSet = 12;

/** `count` designs from `firstSeed` on. With the filter `all` the kinds take turns by seed (seed 1
 * is the second kind, seed 12 the first); with one kind chosen every design is of that kind. */
export function backdropDesigns(filter: string, firstSeed: number, count: number): BackdropDesign[] {
  return Array.from({ length: count }, (_, i) => {
    const seed = firstSeed + i;
    return { seed, kind: filter === 'all' ? backdropKinds[seed % backdropKinds.length].id : filter };
  });
}

/** A random first seed for "Surprise me": a whole number from 1 to 1,000,000. */
export function surpriseSeed(random: () => number = Math.random): number {
  return 1 + Math.floor(random() * 1_000_000);
}

/** A thumbnail's canvas size: 240 pixels wide, in the movie's shape. */
export function thumbSize(aspect: number): { width: number; height: number } {
  return { width: 240, height: Math.round(240 / aspect) };
}

