import { describe, expect, it } from 'vitest';
import { fakeMedia } from '../model/test-fixtures';
import { defaultVisual, newMainClip, newOverlayItem, newProject, newTextItem, type ClipVisual, type Project } from '../model/project';
import type { TransitionKind } from '../model/catalogues';
import { composeFrame, type PictureLookup, type ScratchPair } from './compose-frame';
import type { Picture } from './picture';
import { blue, canvas, ctxOf, distance, green, pixel, red, solid, yellow, type RGB } from './test-pictures';

const W = 320;
const H = 180;
const bg: RGB = [16, 32, 48];
const photo1 = fakeMedia('image', 0, 'media-1');
const photo2 = fakeMedia('image', 0, 'media-2');
const inset = fakeMedia('image', 0, 'media-3');

/**
 * Two 4 s photo clips joined by a 1 s cross-fade (0-4 and 3-7), a picture-in-picture item in the
 * middle from 0 to 10 s, and a small yellow-boxed title on top of it from 0 to 10 s.
 */
function movie(patch: Partial<ClipVisual> = {}): Project {
  const clip1 = { ...newMainClip(photo1), id: 'clip-1', visual: { ...defaultVisual(), fit: 'stretch' as const, ...patch } };
  const clip2 = { ...newMainClip(photo2), id: 'clip-2', visual: { ...defaultVisual(), fit: 'stretch' as const }, transition: { kind: 'fade' as const, duration: 1 } };
  const overlay = { ...newOverlayItem(inset, 0), id: 'pip', duration: 10, x: 0.5, y: 0.5, w: 0.5, fade: 0 };
  const title = { ...newTextItem(0, 'Hi', { size: 0.1, box: '#ffff00', boxOpacity: 1, shadow: false, anim: 'none' }, 10), id: 'title' };
  return { ...newProject(), background: '#102030', media: [photo1, photo2, inset], main: [clip1, clip2], overlays: [overlay], texts: [title] };
}

const pictures: Record<string, Picture> = {
  'clip-1': solid(64, 36, red),
  'clip-2': solid(64, 36, green),
  pip: solid(80, 60, blue), // 4:3, drawn 160 x 120 in the middle
};
const everything = (itemId: string) => pictures[itemId];
const without = (missing: string) => (itemId: string) => (itemId === missing ? null : pictures[itemId]);

// Sample points: a corner (main picture), inside the inset but outside the title, the title's box.
const corner = [4, 4] as const;
const insetOnly = [W / 2 - 70, H / 2 + 50] as const;
const titleBox = [W / 2, H / 2 - 12] as const; // in the box padding above the letters
const mix = (a: RGB, b: RGB): RGB => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2];

describe.each([
  ['with canvas filters', true],
  ['without canvas filters', false],
])('composeFrame %s', (_, canvasFilters) => {
  const scratch: ScratchPair = { a: canvas(1, 1), b: canvas(1, 1) };
  const compose = (project: Project, T: number, lookup: PictureLookup = everything) => {
    const ctx = ctxOf(canvas(W, H));
    const ready = composeFrame(ctx, { project, time: T, width: W, height: H, pictures: lookup, scratch, canvasFilters });
    const at = ([x, y]: readonly [number, number]) => pixel(ctx, x, y);
    return { ready, ctx, at };
  };

  it.each([
    ['background, main picture, inset, then title', 1, everything, true, red, blue, yellow],
    ['the cross-fade half-way', 3.5, everything, true, mix(red, green), blue, yellow],
    ['a missing incoming picture leaves that side as background', 3.5, without('clip-2'), false, mix(red, bg), blue, yellow],
    ['a missing main picture shows the background', 1, without('clip-1'), false, bg, blue, yellow],
    ['a missing inset is left out', 1, without('pip'), false, red, red, yellow],
    ['after the main track: background, with items still live', 8, everything, true, bg, blue, yellow],
  ] as const)('%s', (_, T, lookup, ready, main, inset, title) => {
    const frame = compose(movie(), T, lookup);
    expect(frame.ready).toBe(ready);
    expect(distance(frame.at(corner), main)).toBeLessThanOrEqual(2);
    expect(distance(frame.at(insetOnly), inset)).toBeLessThanOrEqual(2);
    expect(distance(frame.at(titleBox), title)).toBeLessThanOrEqual(2);
    expect(scratch.a.width).toBe(W);
  });

  it('shows an item from its start until just before its end', () => {
    const project = movie();
    const timed = { ...project, overlays: [{ ...project.overlays[0], start: 2, duration: 3 }], texts: [] };
    expect(distance(compose(timed, 1.99).at(insetOnly), red)).toBeLessThanOrEqual(2);
    expect(distance(compose(timed, 2).at(insetOnly), blue)).toBeLessThanOrEqual(2);
    expect(distance(compose(timed, 4.99).at(insetOnly), blue)).toBeLessThanOrEqual(2);
    expect(distance(compose(timed, 5).at(insetOnly), green)).toBeLessThanOrEqual(2);
  });

  it('skips an inset whose media was removed without reporting a missing picture', () => {
    const project = movie();
    const frame = compose({ ...project, media: [photo1, photo2] }, 1);
    expect(frame.ready).toBe(true);
    expect(distance(frame.at(insetOnly), red)).toBeLessThanOrEqual(2);
  });

  it('draws unknown ids from a newer or hand-edited file as the defaults', () => {
    const odd = { look: 'teal-orange', fit: 'cover', motion: 'spin' } as unknown as Partial<ClipVisual>;
    const plain: Partial<ClipVisual> = { look: 'none', fit: 'blur', motion: 'none' };
    const pixels = (project: Project, T: number) => compose(project, T).ctx.getImageData(0, 0, W, H).data;
    expect(pixels(movie(odd), 1)).toEqual(pixels(movie(plain), 1));

    const project = movie();
    const sparkle = { ...project, main: [project.main[0], { ...project.main[1], transition: { kind: 'sparkle' as TransitionKind, duration: 1 } }] };
    expect(pixels(sparkle, 3.5)).toEqual(pixels(project, 3.5));

    const frame = compose({ ...project, background: 'navy' }, 8);
    expect(distance(frame.at(corner), [0, 0, 0])).toBe(0);
  });

  it('keeps drawing the other layers when one cannot be drawn', async () => {
    const broken = new Image();
    broken.src = 'data:image/png;base64,bm90IGEgcGljdHVyZQ==';
    await broken.decode().catch(() => undefined);
    const lookup = (itemId: string) => (itemId === 'pip' ? { el: broken, w: 80, h: 60 } : pictures[itemId]);
    const frame = compose(movie(), 1, lookup);
    expect(distance(frame.at(corner), red)).toBeLessThanOrEqual(2);
    expect(distance(frame.at(titleBox), yellow)).toBeLessThanOrEqual(2);
  });
});
