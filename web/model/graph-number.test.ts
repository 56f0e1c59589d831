import { describe, expect, it } from 'vitest';
import { graphNumber, graphNumberMessage } from './graph-number';

describe('graphNumber', () => {
  it.each([
    [1 / 3, '0.3333'],
    [2.00001, '2'],
    [-0.00001, '0'],
    [-0.00015, '-0.0001'],
    [0.00005, '0.0001'],
    [0.5, '0.5'],
    [12, '12'],
    [0.12345, '0.1235'],
    [-0, '0'],
    [1e-7, '0'],
    [3840, '3840'],
  ])('%s -> %s', (x, text) => {
    expect(graphNumber(x)).toBe(text);
  });
});

describe('graphNumber refuses what FFmpeg could not read', () => {
  it.each([Infinity, -Infinity, NaN, 1e300, -1e21, 1e9 + 1])('%s', (x) => {
    expect(() => graphNumber(x)).toThrow(graphNumberMessage(x));
  });

  it('writes the largest allowed magnitudes in full', () => {
    expect([graphNumber(1e9), graphNumber(-1e9), graphNumber(123456789.12345)]).toEqual(['1000000000', '-1000000000', '123456789.1235']);
  });
});
