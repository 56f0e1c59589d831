import { describe, expect, it } from 'vitest';
import { reorderMain } from './clip-edits';
import { fourClips } from './test-fixtures';
import { layoutMain } from './timeline';

describe('reorderMain', () => {
  it.each([
    // Midpoints: c1 2, c2 5, c3 8, c4 11.
    ['before the first clip', 'c3', 1.9, ['c3', 'c1', 'c2', 'c4']],
    ['past the last', 'c1', 12, ['c2', 'c3', 'c4', 'c1']],
    ['one place to the right', 'c2', 6.5, ['c1', 'c3', 'c2', 'c4']],
  ])('%s', (_name, id, time, order) => {
    const next = reorderMain(fourClips(), id, time);
    expect(next.main.map((c) => c.id)).toEqual(order);
  });

  it('drops the transition of a clip moved to the front; a clip left first keeps its own', () => {
    const moved = reorderMain(fourClips(), 'c3', 0.5);
    expect(moved.main[0].transition).toBeNull();
    const away = reorderMain(fourClips(), 'c1', 12);
    expect(away.main[0]).toMatchObject({ id: 'c2', transition: { kind: 'fade', duration: 1 } });
    expect(layoutMain(away.main)[0].trans).toBe(0);
  });

  it('returns the same project when the clip stays', () => {
    const project = fourClips();
    expect(reorderMain(project, 'c2', 5)).toBe(project);
    expect(reorderMain(project, 'nope', 5)).toBe(project);
  });
});
