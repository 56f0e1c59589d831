import { afterEach, describe, expect, it, vi } from 'vitest';
import { defaultVisual, newMainClip, newProject, type Media } from '../model/project';
import { createEditorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { onToasts, type Toast } from '../model/toasts';
import type { Picture } from '../render/picture';
import { straightenAll, straightenClip } from './straighten';

/** A 640 x 360 picture of soft dark and light bands turned `degrees` clockwise. */
function tiltedBands(degrees: number, w = 640, h = 360): Picture {
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  const g = c.getContext('2d')!;
  g.fillStyle = '#202020';
  g.fillRect(0, 0, w, h);
  g.translate(w / 2, h / 2);
  g.rotate((degrees * Math.PI) / 180);
  g.filter = 'blur(2px)';
  g.fillStyle = '#e0e0e0';
  for (let y = -h * 2; y < h * 2; y += 60) g.fillRect(-w * 2, y, w * 4, 30);
  return { el: c, w, h };
}

// Every notification shown, as [text, kind].
const shown: [string, string][] = [];
let seen = new Set<number>();
onToasts((list: readonly Toast[]) => {
  for (const t of list) if (!seen.has(t.id)) shown.push([t.text, t.kind]);
  seen = new Set(list.map((t) => t.id));
});
afterEach(() => {
  shown.length = 0;
});
const lastShown = () => shown.at(-1);

function setUp(media: Media[]) {
  const store = createEditorStore();
  const main = media.map((m, i) => ({ ...newMainClip(m), id: `c${i}` }));
  store.loadProject({ ...newProject(), width: 1920, height: 1080, media, main });
  return store;
}

describe('straightenClip', () => {
  it('levels a clip tilted 5 degrees with one undo step and says so', async () => {
    const store = setUp([fakeMedia('video', 4, 'v')]);
    const tilt = await straightenClip('c0', { store, loadFrame: async () => tiltedBands(5) });
    expect(Math.abs(tilt - 5)).toBeLessThanOrEqual(0.2);
    expect(store.getState().project.main[0].visual.straighten).toBe(-tilt);
    expect(lastShown()).toEqual([`Straightened by ${tilt.toFixed(1)}°`, 'ok']);
    store.undo();
    expect(store.getState().project.main[0].visual.straighten).toBe(0);
  });

  it.each([
    ['a frame that cannot load', async () => Promise.reject(new Error('Could not load video')), /^The preview copy is still being prepared/],
    ['a picture that cannot be read back', async () => ({ el: {} as CanvasImageSource, w: 10, h: 10 }), /^This shot could not be measured/],
  ])('%s changes nothing and tells the user', async (_name, loadFrame, message) => {
    const store = setUp([fakeMedia('video', 4, 'v')]);
    const before = store.getState().project;
    expect(await straightenClip('c0', { store, loadFrame })).toBe(0);
    expect(store.getState().project).toBe(before);
    expect(lastShown()).toEqual([expect.stringMatching(message), 'info']);
  });
});

describe('straightenAll', () => {
  it('levels each video, skips the ones that fail, and blurs the background of sideways clips', async () => {
    const portrait = { ...fakeMedia('video', 4, 'tall'), width: 1080, height: 1920 };
    const store = setUp([fakeMedia('video', 4, 'a'), fakeMedia('video', 4, 'b'), portrait, fakeMedia('image', 0, 'photo')]);
    store.update((p) => ({ ...p, main: p.main.map((c) => ({ ...c, visual: { ...defaultVisual(), fit: 'fit' as const } })) }));
    const frames: Record<string, () => Promise<Picture>> = {
      a: async () => tiltedBands(-4),
      b: async () => Promise.reject(new Error('Could not load video: no answer after 15 s')),
      tall: async () => tiltedBands(3),
    };
    const levelled = await straightenAll({ store, loadFrame: (media) => frames[media.id]() });
    expect(levelled).toBe(2);
    const main = store.getState().project.main;
    expect(main.map((c) => Math.round(c.visual.straighten))).toEqual([4, 0, -3, 0]);
    expect(main.map((c) => c.visual.fit)).toEqual(['fit', 'fit', 'blur', 'fit']);
    expect(shown).toEqual([['Levelled 2 crooked clips; sideways footage now sits on a blurred background.', 'ok']]);
  });

  it('on photos only measures nothing and still blurs portrait photos in a landscape movie', async () => {
    const tall = { ...fakeMedia('image', 0, 'tall'), width: 600, height: 900 };
    const store = setUp([tall]);
    store.update((p) => ({ ...p, main: p.main.map((c) => ({ ...c, visual: { ...c.visual, fit: 'fill' as const } })) }));
    const loadFrame = vi.fn();
    expect(await straightenAll({ store, loadFrame })).toBe(0);
    expect(loadFrame).not.toHaveBeenCalled();
    expect(store.getState().project.main[0].visual.fit).toBe('blur');
    expect(shown).toEqual([['Checked every clip: nothing needed levelling. Vertical footage sits on a blurred background.', 'ok']]);
  });
});
