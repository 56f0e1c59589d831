// The one random source of all generated content: Mulberry32 over a 32-bit state. A design or a
// tune is a pure function of its kind and a whole-number seed, so each generator derives its own
// seed from the user's with a fixed formula and the streams of one seed never overlap.

export type Generator = () => number;

/** A generator of doubles in [0, 1). The seed is multiplied by 0x9E3779B1 in double precision
 * (so very large seeds use the rounded product) and reduced modulo 2^32; a state of 0 becomes 1. */
export function seededRandom(seed: number): Generator {
  const product = Math.trunc(seed * 2654435761);
  // The remainder of a double by 2^32 is exact; `% 2 ** 32` keeps the sign, so fold negatives up.
  let state = ((product % 2 ** 32) + 2 ** 32) % 2 ** 32 >>> 0;
  if (state === 0) state = 1;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
