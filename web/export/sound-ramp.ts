// Gain curves for the device export's sound mix: the plugin mixes each segment with a ramp of
// points on the movie's time line, gain changing linearly between points and holding its value
// before the first and after the last.

export interface RampPoint {
  /** Seconds on the movie's time line. */
  t: number;
  /** Gain: 0 silent, 1 as recorded. */
  v: number;
}

/** Music gain under other sound. */
export const duckLevel = 0.25;
/** How long before other sound the music starts to dip, seconds. */
export const duckLead = 0.08;
/** Largest gap at which two spans of other sound merge, and how long the music takes to return. */
export const duckRelease = 0.6;

const round4 = (x: number): number => Math.round(x * 10000) / 10000;
// Rounded times differ by whole multiples of 0.0001; the slack absorbs binary round-off.
const sameTime = (a: number, b: number): boolean => Math.abs(a - b) <= 0.0001 + 1e-9;

/** Rounds every point to four decimals and folds points at (almost) the same time, later value winning. */
export function tidyRamp(points: readonly RampPoint[]): RampPoint[] {
  const kept: RampPoint[] = [];
  for (const point of points) {
    const next = { t: round4(point.t), v: round4(point.v) };
    const last = kept[kept.length - 1];
    if (last && sameTime(last.t, next.t)) kept[kept.length - 1] = { t: last.t, v: next.v };
    else kept.push(next);
  }
  return kept;
}

/** The gain curve of one sound item: `volume` from `start` for `length` seconds, with linear fades. */
export function volumeRamp(start: number, length: number, volume: number, fadeIn: number, fadeOut: number): RampPoint[] {
  const a = Math.min(Math.max(fadeIn, 0), length);
  const b = Math.min(Math.max(fadeOut, 0), length);
  const end = start + length;
  if (a + b > length && a > 0 && b > 0) {
    // The fades meet before either is complete: they cross at a peak below full volume.
    const r = (a * length) / (a + b);
    return tidyRamp([
      { t: start, v: 0 },
      { t: start + r, v: (r / a) * volume },
      { t: end, v: 0 },
    ]);
  }
  const points: RampPoint[] = [{ t: start, v: a > 0 ? 0 : volume }];
  if (a > 0) points.push({ t: start + a, v: volume });
  if (b > 0) points.push({ t: end - b, v: volume });
  points.push({ t: end, v: b > 0 ? 0 : volume });
  return tidyRamp(points);
}

/** The music's gain under other sound: dips to `duckLevel` over every span, merging spans that nearly touch. */
export function duckEnvelope(spans: readonly (readonly [number, number])[]): RampPoint[] {
  const sorted = [...spans].sort((x, y) => x[0] - y[0]);
  const merged: [number, number][] = [];
  for (const [start, end] of sorted) {
    const last = merged[merged.length - 1];
    if (last && start <= last[1] + duckRelease) last[1] = Math.max(last[1], end);
    else merged.push([start, end]);
  }
  const points: RampPoint[] = [];
  for (const [p, q] of merged) {
    if (p - duckLead > 0) points.push({ t: p - duckLead, v: 1 });
    // Sound that starts within the lead time: the dip is already part-way down at time 0.
    else if (p > 0) points.push({ t: 0, v: 1 - ((1 - duckLevel) * (duckLead - p)) / duckLead });
    points.push({ t: p, v: duckLevel }, { t: q, v: duckLevel }, { t: q + duckRelease, v: 1 });
  }
  return points;
}

/** The gain of a point list at a time; 1 for an empty list. */
export function envelopeAt(points: readonly RampPoint[], t: number): number {
  if (points.length === 0) return 1;
  const first = points[0];
  const last = points[points.length - 1];
  if (t <= first.t) return first.v;
  if (t > last.t) return last.v;
  // The last point at or before t: at a step (two points at one time) the later value holds.
  let i = points.length - 1;
  while (points[i].t > t) i--;
  const a = points[i];
  const b = points[i + 1];
  if (!b) return a.v;
  return a.v + ((b.v - a.v) * (t - a.t)) / (b.t - a.t);
}

/**
 * The ramp multiplied by the envelope, sampled at the ramp's own times and at the envelope's
 * times inside the ramp, straight in between.
 */
export function multiplyEnvelopes(ramp: readonly RampPoint[], envelope: readonly RampPoint[]): RampPoint[] {
  if (envelope.length === 0 || ramp.length === 0) return [...ramp];
  const from = ramp[0].t;
  const to = ramp[ramp.length - 1].t;
  const times = new Set<number>(ramp.map((p) => p.t));
  for (const p of envelope) if (p.t > from && p.t < to) times.add(p.t);
  const sorted = [...times].sort((x, y) => x - y);
  return tidyRamp(sorted.map((t) => ({ t, v: envelopeAt(ramp, t) * envelopeAt(envelope, t) })));
}
