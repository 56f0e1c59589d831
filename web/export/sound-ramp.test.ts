import { describe, expect, it } from 'vitest';
import { duckEnvelope, envelopeAt, multiplyEnvelopes, tidyRamp, volumeRamp, type RampPoint } from './sound-ramp';

const pts = (...pairs: [number, number][]): RampPoint[] => pairs.map(([t, v]) => ({ t, v }));

function expectPoints(actual: readonly RampPoint[], expected: readonly RampPoint[]) {
  expect(actual).toHaveLength(expected.length);
  actual.forEach((p, i) => {
    expect(p.t).toBeCloseTo(expected[i].t, 6);
    expect(p.v).toBeCloseTo(expected[i].v, 6);
  });
}

describe('volumeRamp', () => {
  it.each([
    ['half-second fades', [10, 4, 1, 0.5, 0.5], pts([10, 0], [10.5, 1], [13.5, 1], [14, 0])],
    ['fades that meet at a peak', [10, 4, 1, 3, 3], pts([10, 0], [12, 0.6667], [14, 0])],
    ['uneven fades that meet, the longer one cut to the length', [0, 3, 0.8, 2, 4], pts([0, 0], [1.2, 0.48], [3, 0])],
    ['no fades', [10, 4, 1, 0, 0], pts([10, 1], [14, 1])],
    ['only a fade in', [2, 10, 0.7, 1, 0], pts([2, 0], [3, 0.7], [12, 0.7])],
    ['fades that just touch fold into one point', [0, 2, 1, 1, 1], pts([0, 0], [1, 1], [2, 0])],
    ['fade longer than the item is cut to its length', [0, 2, 1, 5, 0], pts([0, 0], [2, 1])],
    ['negative fades count as none', [5, 1, 0.5, -1, -1], pts([5, 0.5], [6, 0.5])],
    ['values rounded to four decimals', [0.123456, 1, 0.333333, 0, 0], pts([0.1235, 0.3333], [1.1235, 0.3333])],
  ] as const)('%s', (_name, args, expected) => {
    const [s, len, g, a, b] = args;
    expectPoints(volumeRamp(s, len, g, a, b), expected);
  });
});

describe('tidyRamp', () => {
  it('keeps the first time of near-equal points and the later value', () => {
    expect(tidyRamp(pts([1, 0], [1.00004, 0.5], [1.0001, 0.7], [2, 1]))).toEqual(pts([1, 0.7], [2, 1]));
  });
  it('keeps points 0.0002 apart', () => {
    expect(tidyRamp(pts([1, 0], [1.0002, 1]))).toEqual(pts([1, 0], [1.0002, 1]));
  });
});

describe('duckEnvelope', () => {
  it.each([
    ['nearby spans merge', [[2, 5], [5.4, 7]], pts([1.92, 1], [2, 0.25], [7, 0.25], [7.6, 1])],
    ['unsorted spans are sorted first', [[5.4, 7], [2, 5]], pts([1.92, 1], [2, 0.25], [7, 0.25], [7.6, 1])],
    ['a span inside another keeps the longer end', [[1, 9], [2, 3]], pts([0.92, 1], [1, 0.25], [9, 0.25], [9.6, 1])],
    [
      'spans further apart than the release stay apart',
      [[1, 2], [3, 4]],
      pts([0.92, 1], [1, 0.25], [2, 0.25], [2.6, 1], [2.92, 1], [3, 0.25], [4, 0.25], [4.6, 1]),
    ],
    ['a span at 0.05 s starts part-way down', [[0.05, 1]], pts([0, 1 - (0.75 * 0.03) / 0.08], [0.05, 0.25], [1, 0.25], [1.6, 1])],
    ['a span at 0 starts ducked', [[0, 1]], pts([0, 0.25], [1, 0.25], [1.6, 1])],
    ['no spans give no points', [], []],
  ] as const)('%s', (_name, spans, expected) => {
    expectPoints(duckEnvelope(spans as unknown as [number, number][]), expected);
  });

  it('the 0.05 s span begins at about 0.71875', () => {
    expect(duckEnvelope([[0.05, 1]])[0].v).toBeCloseTo(0.71875, 6);
  });
});

describe('envelopeAt', () => {
  const env = pts([1, 0], [3, 1], [3, 0.5], [4, 0.5]);
  it.each([
    ['empty list', [], 2, 1],
    ['before the first point', env, 0, 0],
    ['at the first point', env, 1, 0],
    ['between two points', env, 2, 0.5],
    ['at a step the later value holds', pts([0, 0], [1, 0], [1, 1], [2, 1]), 1, 1],
    ['after the last point', env, 9, 0.5],
  ] as const)('%s', (_name, points, t, v) => {
    expect(envelopeAt(points as unknown as RampPoint[], t)).toBeCloseTo(v, 9);
  });
});

describe('multiplyEnvelopes', () => {
  it('leaves the ramp as it is under an empty envelope', () => {
    const ramp = pts([0, 0], [1, 0.7]);
    expect(multiplyEnvelopes(ramp, [])).toEqual(ramp);
  });

  it('samples the product at the ramp times and the envelope times inside the ramp', () => {
    // Music 0..10 s at 0.7 with a 1 s fade in and 2 s fade out, voice over 2..5 s.
    const ramp = volumeRamp(0, 10, 0.7, 1, 2);
    const env = duckEnvelope([[2, 5]]);
    expectPoints(
      multiplyEnvelopes(ramp, env),
      pts([0, 0], [1, 0.7], [1.92, 0.7], [2, 0.175], [5, 0.175], [5.6, 0.7], [8, 0.7], [10, 0]),
    );
  });

  it('drops envelope times outside the ramp but uses their value at the ramp ends', () => {
    const ramp = pts([3, 1], [4, 1]);
    const env = pts([1, 1], [2, 0.25], [5, 0.25], [6, 1]);
    expectPoints(multiplyEnvelopes(ramp, env), pts([3, 0.25], [4, 0.25]));
  });
});
