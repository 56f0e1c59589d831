import { describe, expect, it } from 'vitest';
import { newOverlayItem, newProject, newTextItem } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { placePoint, withPlacedItem } from './place';

describe('placePoint', () => {
  const box = { left: 100, top: 50, width: 1000, height: 500 };
  it.each([
    ['past the left edge', 50, 300, 0.02, 0.5],
    ['past the bottom', 600, 900, 0.5, 0.98],
    ['near the middle snaps', 610, 300, 0.5, 0.5],
    ['just beyond the snap', 616, 130, 0.516, 0.16],
  ])('%s', (_name, x, y, px, py) => {
    const got = placePoint(x, y, box);
    expect(got.x).toBeCloseTo(px);
    expect(got.y).toBeCloseTo(py);
  });
});

describe('withPlacedItem', () => {
  const photo = fakeMedia('image', 0, 'p');
  const title = { ...newTextItem(30, 'Later'), id: 't' };
  const overlay = { ...newOverlayItem(photo, 0), id: 'o' };
  const project = { ...newProject(), media: [photo], texts: [title], overlays: [overlay] };

  it('moves a title by its style and an overlay by its own centre, shown or not', () => {
    expect(withPlacedItem(project, { kind: 'text', id: 't' }, 0.2, 0.8).texts[0].style).toMatchObject({ x: 0.2, y: 0.8, align: 'center' });
    expect(withPlacedItem(project, { kind: 'overlay', id: 'o' }, 0.3, 0.4).overlays[0]).toMatchObject({ x: 0.3, y: 0.4 });
  });

  it('changes nothing for a main clip, no selection, or the same spot', () => {
    expect(withPlacedItem(project, { kind: 'main', id: 'x' }, 0.2, 0.2)).toBe(project);
    expect(withPlacedItem(project, null, 0.2, 0.2)).toBe(project);
    expect(withPlacedItem(project, { kind: 'overlay', id: 'o' }, overlay.x, overlay.y)).toBe(project);
  });
});
