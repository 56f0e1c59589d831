import { describe, expect, inject, it } from 'vitest';
import { newMainClip, newOverlayItem, newProject, newTextItem, type Media, type Project } from '../model/project';
import { createEditorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { PreviewEngine } from './engine';
import { attachEngine } from './panel-engines';
import { seekTo, togglePlay } from './playhead';

function setUp(project: Project) {
  const store = createEditorStore();
  store.loadProject(project);
  let clock = 1000;
  const engine = new PreviewEngine({ store, now: () => clock, drawOptions: { canvasFilters: false } });
  // As a preview panel lists its engine: the store's seeks rebase its clock.
  attachEngine(store, engine);
  return { store, engine, advance: (ms: number) => (clock += ms) };
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

/** Ticks once per animation frame until `done` holds or 30 s pass (a loaded machine decodes slowly). */
async function tickUntil(engine: PreviewEngine, done: () => boolean): Promise<void> {
  const until = performance.now() + 30_000;
  do {
    engine.tick();
    if (done()) return;
    await nextFrame();
  } while (performance.now() < until);
}

function centreColour(canvas: HTMLCanvasElement): string {
  const [r, g, b] = canvas.getContext('2d')!.getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data;
  return r > 150 && g < 100 && b < 100 ? 'red' : g > 150 && r < 100 && b < 100 ? 'green' : b > 150 && r < 100 && g < 100 ? 'blue' : `${r},${g},${b}`;
}

function rgbVideo(): Media {
  return { ...fakeMedia('video', 3, 'rgb'), path: inject('redGreenBlueVideo'), width: 64, height: 48 };
}

describe('previewEngine', () => {
  it('shows the clip under the playhead at its source time when seeking while paused', async () => {
    const media = rgbVideo();
    // Blue (2..3 s of the file), then red (0..1), then green (1..2).
    const cut = (id: string, at: number) => ({ ...newMainClip(media), id, in: at, out: at + 1, visual: { ...newMainClip(media).visual, fit: 'stretch' as const } });
    const project = { ...newProject(), width: 640, height: 480, media: [media], main: [cut('blue', 2), cut('red', 0), cut('green', 1)] };
    const { store, engine } = setUp(project);
    engine.canvas = document.createElement('canvas');
    const seen: string[] = [];
    for (const [time, colour] of [[0.5, 'blue'], [1.5, 'red'], [2.5, 'green'], [0.2, 'blue']] as const) {
      seekTo(time, store);
      await tickUntil(engine, () => centreColour(engine.canvas!) === colour && !engine.dirty);
      seen.push(centreColour(engine.canvas));
    }
    expect(seen).toEqual(['blue', 'red', 'green', 'blue']);
    expect([engine.canvas.width, engine.canvas.height]).toEqual([960, 720]);
    engine.stop();
    expect(engine.videos.size).toBe(0);
  });

  it('plays to exactly the movie length and stops; play at the end starts from 0', () => {
    const title = { ...newTextItem(0, 'Hello'), duration: 2 };
    const { store, engine, advance } = setUp({ ...newProject(), texts: [title] });
    togglePlay(store);
    engine.tick();
    advance(1500);
    engine.tick();
    expect(store.getState()).toMatchObject({ time: 1.5, playing: true });
    // A seek while playing carries on from there.
    seekTo(0.5, store);
    advance(250);
    engine.tick();
    expect(store.getState().time).toBeCloseTo(0.75);
    advance(5000);
    engine.tick();
    expect(store.getState()).toMatchObject({ time: 2, playing: false });
    togglePlay(store);
    engine.tick();
    advance(100);
    engine.tick();
    expect(store.getState().time).toBeCloseTo(0.1);
  });

  it('stops at the new end when the movie is shortened while playing; an empty movie does not play', () => {
    const title = { ...newTextItem(0, 'Hello'), id: 't', duration: 10 };
    const { store, engine, advance } = setUp({ ...newProject(), texts: [title] });
    togglePlay(store);
    engine.tick();
    advance(5000);
    engine.tick();
    store.commit((p) => ({ ...p, texts: [{ ...title, duration: 3 }] }));
    advance(16);
    engine.tick();
    expect(store.getState()).toMatchObject({ time: 3, playing: false });

    const empty = setUp(newProject());
    togglePlay(empty.store);
    seekTo(10, empty.store);
    expect(empty.store.getState()).toMatchObject({ time: 0, playing: false });
  });

  it('sets both sounds of a transition to half volume at its midpoint', () => {
    const media = rgbVideo();
    const a = { ...newMainClip(media), id: 'a', in: 0, out: 3 };
    const b = { ...newMainClip(media), id: 'b', in: 0, out: 3, transition: { kind: 'fade' as const, duration: 1 } };
    const { store, engine } = setUp({ ...newProject(), media: [media], main: [a, b] });
    seekTo(2.5, store);
    engine.tick();
    expect([engine.videos.get('a')!.volume, engine.videos.get('b')!.volume]).toEqual([0.5, 0.5]);
    engine.stop();
  });

  it('sizes the canvas to the movie and outlines the selected overlay while it shows', async () => {
    const photo = { ...fakeMedia('image', 0, 'logo'), path: solidPicture(), width: 160, height: 90 };
    const overlay = { ...newOverlayItem(photo, 0), id: 'o', x: 0.5, y: 0.5, w: 0.5, fade: 0 };
    const { store, engine } = setUp({ ...newProject(), width: 1080, height: 1920, background: '#000000', media: [photo], overlays: [overlay] });
    engine.canvas = document.createElement('canvas');
    store.setState({ selection: { kind: 'overlay', id: 'o' } });
    await tickUntil(engine, () => !engine.dirty);
    const ctx = engine.canvas.getContext('2d')!;
    expect([engine.canvas.width, engine.canvas.height]).toEqual([540, 960]);
    // The rectangle is 270 x 152 around the centre; its left edge is dashed gold.
    const left = Math.round(270 - 135);
    const edge = Array.from({ length: 40 }, (_, i) => ctx.getImageData(left, 420 + i, 1, 1).data);
    expect(edge.some((px) => px[0] > 200 && px[1] > 170 && px[2] < 160)).toBe(true);
    expect(edge.some((px) => px[0] < 100)).toBe(true);

    store.setState({ selection: null });
    engine.markDirty();
    engine.tick();
    const plain = Array.from({ length: 40 }, (_, i) => ctx.getImageData(left, 420 + i, 1, 1).data[0]);
    expect(plain.every((r) => r < 100)).toBe(true);
  });

  it('starts a parked video where it stands, with the clock waiting at the playhead until it plays', async () => {
    const media = rgbVideo();
    // Silent, so that the browser lets it play without a gesture.
    const { store, engine, advance } = setUp({ ...newProject(), media: [media], main: [{ ...newMainClip(media), id: 'v', volume: 0 }] });
    seekTo(0.5, store);
    const parked = () => engine.videos.get('v')!;
    await tickUntil(engine, () => parked().readyState >= 2 && !parked().seeking && Math.abs(parked().currentTime - 0.5) < 0.05);
    const video = parked();
    let seeks = 0;
    video.addEventListener('seeking', () => seeks++);
    togglePlay(store);
    engine.tick();
    advance(300);
    engine.tick();
    expect([engine.starting, store.getState().time]).toEqual([true, 0.5]);
    // The test's clock stands still: only the video playing ends the wait.
    await tickUntil(engine, () => !engine.starting);
    expect([engine.starting, video.paused, seeks, store.getState().time]).toEqual([false, false, 0, 0.5]);
    advance(100);
    engine.tick();
    expect(store.getState().time).toBeCloseTo(0.6);
    engine.stop();
  });

  it('starts the clock after a second for a video that never plays, from the playhead', () => {
    const media = rgbVideo();
    const { store, engine, advance } = setUp({ ...newProject(), media: [media], main: [{ ...newMainClip(media), id: 'v', volume: 0 }] });
    seekTo(0.5, store);
    engine.tick();
    engine.videos.get('v')!.play = () => new Promise(() => {});
    togglePlay(store);
    engine.tick();
    advance(999);
    engine.tick();
    expect([engine.starting, store.getState().time]).toEqual([true, 0.5]);
    advance(2);
    engine.tick();
    advance(100);
    engine.tick();
    expect([engine.starting, store.getState().time]).toEqual([false, expect.closeTo(0.6)]);
    engine.stop();
  });

  it('holds the clock until the photo under the playhead is decoded', async () => {
    const photo = { ...fakeMedia('image', 0, 'photo'), path: solidPicture(), width: 160, height: 90 };
    const { store, engine } = setUp({ ...newProject(), media: [photo], main: [newMainClip(photo)] });
    togglePlay(store);
    engine.tick();
    expect(engine.starting).toBe(true);
    await tickUntil(engine, () => !engine.starting);
    const picture = engine.images.peek('photo')!;
    expect([engine.starting, picture.bitmap?.width, store.getState().time]).toEqual([false, 160, 0]);
  });

  it('starts the clock on the animation frame after the one that drew the playhead', async () => {
    const photo = { ...fakeMedia('image', 0, 'photo'), path: solidPicture(), width: 160, height: 90 };
    const { store, engine, advance } = setUp({ ...newProject(), media: [photo], main: [newMainClip(photo)] });
    engine.canvas = document.createElement('canvas');
    await tickUntil(engine, () => engine.images.peek('photo')?.state === 'ready' && !engine.dirty);
    const draws: number[] = [];
    const draw = engine.draw.bind(engine);
    engine.draw = (p, t) => (draws.push(t), draw(p, t));
    togglePlay(store);
    engine.tick();
    // Everything is ready at once: the picture at the playhead is drawn, and the clock still waits.
    advance(500);
    expect([engine.starting, draws]).toEqual([true, [0]]);
    engine.tick();
    advance(100);
    engine.tick();
    expect([engine.starting, store.getState().time]).toEqual([false, expect.closeTo(0.1)]);
    engine.stop();
  });

  it('marks a file that cannot load as failed and stops redrawing for it', async () => {
    const broken = { ...fakeMedia('video', 3, 'broken'), path: 'data:video/webm;base64,AAAA' };
    const { engine } = setUp({ ...newProject(), media: [broken], main: [newMainClip(broken)] });
    engine.canvas = document.createElement('canvas');
    await tickUntil(engine, () => false === engine.dirty && [...engine.videos.values()][0]?.error !== null);
    for (let i = 0; i < 3; i++) {
      await nextFrame();
      engine.tick();
    }
    expect(engine.dirty).toBe(false);
    engine.stop();
  });
});

/** A 160 x 90 black picture as a data URL. */
function solidPicture(): string {
  const c = document.createElement('canvas');
  c.width = 160;
  c.height = 90;
  const g = c.getContext('2d')!;
  g.fillStyle = '#202020';
  g.fillRect(0, 0, 160, 90);
  return c.toDataURL('image/png');
}
