import { describe, expect, it } from 'vitest';
import { centredTourCard, isUsableTarget, placeTourCard } from './tour-placement';

// The wide layout: a 340 px library on the left, a 320 px inspector on the right, the preview over
// the timeline between them, and the export button at the header's right end.
function wideLayout(width: number, height = 920) {
  return {
    library: { left: 0, top: 56, right: 340, width: 340, height: height - 84 },
    preview: { left: 340, top: 56, right: width - 320, width: width - 660, height: 420 },
    timeline: { left: 340, top: 476, right: width - 320, width: width - 660, height: height - 504 },
    inspector: { left: width - 320, top: 56, right: width, width: 320, height: height - 84 },
    export: { left: width - 120, top: 10, right: width - 16, width: 104, height: 36 },
  };
}

describe('the tour card beside its target', () => {
  it.each([
    // width, target, expected place
    [1480, 'library', { left: 354, top: 76 }],
    [1480, 'preview', { left: 360, top: 12 }],
    [1480, 'timeline', { left: 360, top: 276 }],
    [1480, 'inspector', { left: 806, top: 76 }],
    [1480, 'export', { left: 1006, top: 30 }],
    [705, 'library', { left: 354, top: 76 }],
    [704, 'library', { left: 20, top: 12 }],
    [704, 'inspector', { left: 30, top: 76 }],
    [704, 'export', { left: 230, top: 30 }],
    [650, 'library', { left: 20, top: 12 }],
    [650, 'export', { left: 176, top: 30 }],
  ] as const)('%i px wide: %s', (width, target, place) => {
    expect(placeTourCard(wideLayout(width)[target], { width, height: 920 })).toEqual(place);
  });

  it.each([
    ['a target near the bottom: the top is held at the height minus 220', { width: 1000, height: 920 },
      { left: 0, top: 880, right: 200, width: 200, height: 30 }, { left: 214, top: 700 }],
    ['a window too low for the card: the lower bound wins', { width: 1000, height: 200 },
      { left: 0, top: 100, right: 200, width: 200, height: 30 }, { left: 214, top: 12 }],
    ['over a target in a window narrower than the card', { width: 320, height: 900 },
      { left: 100, top: 100, right: 300, width: 200, height: 30 }, { left: 12, top: 12 }],
  ])('%s', (_name, view, target, place) => {
    expect(placeTourCard(target, view)).toEqual(place);
  });
});

describe('a target that cannot be shown', () => {
  it.each([
    [null, false],
    [{ left: 0, top: 0, right: 0, width: 0, height: 0 }, false],
    [{ left: 5, top: 5, right: 305, width: 300, height: 0 }, false],
    [{ left: 5, top: 5, right: 305, width: 300, height: 2 }, true],
  ])('%j usable: %s', (rect, usable) => {
    expect(isUsableTarget(rect)).toBe(usable);
  });

  it('gets the card in the middle of the window, never off its edge', () => {
    expect(centredTourCard({ width: 1480, height: 920 })).toEqual({ left: 570, top: 350 });
    expect(centredTourCard({ width: 300, height: 200 })).toEqual({ left: 12, top: 12 });
  });
});
