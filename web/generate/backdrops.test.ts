import { describe, expect, it } from 'vitest';
import { backdropKinds, backdropTextColour, paintBackdrop } from './backdrops';
import { paletteFor } from './palette';
import { recordingContext } from './testing/recording-context';

function paint(kind: string, seed: number, W = 160, H = 90): string[] {
  const { ctx, log } = recordingContext();
  paintBackdrop(ctx, W, H, kind, seed);
  return log;
}

describe('paintBackdrop', () => {
  it.each(backdropKinds.map((k) => k.id))('paints %s as recorded', async (kind) => {
    await expect(paint(kind, 3).join('\n') + '\n').toMatchFileSnapshot(`__golden__/backdrop-${kind}.log`);
  });

  it('gives an unknown kind the base gradient alone', () => {
    expect(paint('plaid', 3)).toEqual(paint('mesh', 3).slice(0, 5));
  });

  it('lays a design out the same at thumbnail and full size', () => {
    // Every position scales with the size: the logs differ in numbers, never in calls.
    const shape = (log: string[]) => log.map((line) => line.replace(/-?\d+(\.\d+)?/g, 'n'));
    for (const { id } of backdropKinds) {
      if (id === 'dots' || id === 'grid' || id === 'triangles') continue; // the count of rows follows the size
      expect(shape(paint(id, 11, 240, 135))).toEqual(shape(paint(id, 11, 3840, 2160)));
    }
  });
});

describe('backdropTextColour', () => {
  const darkSeed = [1, 2, 3, 4, 5, 6].find((s) => paletteFor(s).dark)!;
  const lightSeed = [1, 2, 3, 4, 5, 6, 7, 8, 9].find((s) => !paletteFor(s).dark)!;
  it.each([
    ['stars', darkSeed, '#ffffff'],
    ['stars', lightSeed, '#ffffff'],
    ['paper', darkSeed, '#f4efe6'],
    ['paper', lightSeed, '#2a2622'],
    ['mesh', darkSeed, '#ffffff'],
    ['hills', lightSeed, '#14181f'],
  ])('%s with seed %i reads %s', (kind, seed, colour) => {
    expect(backdropTextColour(seed, kind)).toBe(colour);
  });
});
