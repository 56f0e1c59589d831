import { describe, expect, it } from 'vitest';
import { graphNumber } from './graph-number';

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
