import { describe, expect, it } from 'vitest';
import { laneHeight, plainRowHeight, rowHeight, stackLanes } from './lanes';

const item = (id: string, start: number, duration: number) => ({ id, start, duration });

describe('stackLanes', () => {
  it.each([
    ['nothing', [], {}, 1],
    ['one after another, touching', [item('a', 0, 5), item('b', 5, 5)], { a: 0, b: 0 }, 1],
    ['an imported song under composed music', [item('music', 0, 30), item('song', 5, 20)], { music: 0, song: 1 }, 2],
    ['three at once, then a fourth where the first has ended', [item('a', 0, 4), item('b', 1, 9), item('c', 2, 9), item('d', 4, 1)], { a: 0, b: 1, c: 2, d: 0 }, 3],
    ['given out of order', [item('late', 10, 2), item('early', 0, 11)], { early: 0, late: 1 }, 2],
  ])('%s', (_name, items, lanes, count) => {
    const got = stackLanes(items);
    expect([Object.fromEntries(got.lane), got.count]).toEqual([lanes, count]);
  });
});

describe('rowHeight', () => {
  it('keeps a row without overlaps plain and gives every lane of a crowded row its full height', () => {
    expect(rowHeight(1)).toBe(plainRowHeight);
    for (const count of [2, 3, 8]) expect((rowHeight(count) - 8) / count).toBeGreaterThanOrEqual(laneHeight);
  });
});
