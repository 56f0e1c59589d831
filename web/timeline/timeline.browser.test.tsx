import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { newAudioItem, newMainClip, newProject, newTextItem, type Project } from '../model/project';
import { editorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { layoutMain } from '../model/timeline';
import '../styles.css';
import { dragMediaToTimeline, dropHint } from './gestures';
import { TimelinePanel } from './TimelinePanel';

const { canUndo, getState, loadProject, undo } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
host.style.cssText = 'position:fixed;left:0;top:0;width:1200px;height:300px';
const root = createRoot(host);

const photo = fakeMedia('image', 0, 'photo');
const video = fakeMedia('video', 10, 'video');
const song = fakeMedia('audio', 8, 'song');

function fourPhotos(): Project {
  const fade = { kind: 'fade' as const, duration: 1 };
  const main = ['c1', 'c2', 'c3', 'c4'].map((id, i) => ({ ...newMainClip(photo), id, transition: i > 0 ? fade : null }));
  return {
    ...newProject(),
    media: [photo, video, song],
    main,
    texts: [{ ...newTextItem(20, 'Hello\nthere'), id: 't1', duration: 2 }],
    audio: [{ ...newAudioItem(song, 0, 'voice'), id: 's1' }],
  };
}

beforeEach(() => {
  loadProject(fourPhotos());
  editorStore.setState({ zoom: 60, time: 0 });
  act(() => root.render(<TimelinePanel />));
});
afterEach(() => act(() => root.render(null)));

const el = (selector: string) => {
  const found = host.querySelector<HTMLElement>(selector);
  if (!found) throw new Error(`no ${selector}`);
  return found;
};

function pointer(target: EventTarget, type: string, x: number, y: number, extra: PointerEventInit = {}) {
  act(() => {
    target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, pointerId: 1, button: 0, ...extra }));
  });
}

/** Presses on `target` at (x, y), moves through `xs` and releases (or cancels) at the last. */
function drag(target: HTMLElement, x: number, y: number, xs: number[], end = 'pointerup') {
  pointer(target, 'pointerdown', x, y);
  for (const to of xs) pointer(window, 'pointermove', to, y);
  pointer(window, end, xs.at(-1) ?? x, y);
}

function centreOf(selector: string) {
  const box = el(selector).getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

describe('the timeline panel', () => {
  it('lays blocks out at the zoom, with the transition overlap and badges', () => {
    const box = (id: string) => el(`[data-block="${id}"]`).getBoundingClientRect();
    // 4 s photos with 1 s fades overlap by 60 pixels at 60 pixels per second.
    expect(box('c1').right - box('c2').left).toBeCloseTo(60);
    expect(el('[data-block="c2"]').textContent).toContain('⇄ Cross-fade');
    expect(el('[data-block="c1"]').textContent).not.toContain('⇄');
    expect(el('[data-block="t1"]').textContent).toBe('Hello there');
    // A tick every 2 s from 0, drawn beyond the view's right edge.
    const ticks = [...host.querySelectorAll<HTMLElement>('[data-ruler] > div')].map((t) => t.offsetLeft);
    expect(ticks.slice(0, 3)).toEqual([0, 120, 240]);
    expect(ticks.at(-1)).toBeGreaterThan(el('[data-testid="timeline-scroll"]').clientWidth);
  });

  it('a 3 pixel move is a click that selects; a 4 pixel move is a drag of one undo step however long', () => {
    const { x, y } = centreOf('[data-block="t1"]');
    drag(el('[data-block="t1"]'), x, y, [x + 3]);
    expect(getState().selection).toEqual({ kind: 'text', id: 't1' });
    expect(canUndo()).toBe(false);
    act(() => editorStore.setState({ selection: null }));

    drag(el('[data-block="t1"]'), x, y, [x + 4, x + 100, x + 200, x + 300]);
    expect(getState().project.texts[0].start).toBeCloseTo(25);
    expect(getState().selection).toBeNull();
    act(() => undo());
    expect(getState().project.texts[0].start).toBe(20);
    expect(canUndo()).toBe(false);
  });

  it('a drag that ends where it started, or a trim held at its limit, leaves no undo step', () => {
    const { x, y } = centreOf('[data-block="t1"]');
    drag(el('[data-block="t1"]'), x, y, [x + 50, x]);
    expect(getState().project.texts[0].start).toBe(20);
    expect(canUndo()).toBe(false);
    // The sound starts at 0 with its in point at 0: its start cannot move left.
    const handle = el('[data-block="s1"] [data-trim="l"]');
    const box = handle.getBoundingClientRect();
    drag(handle, box.left + 2, box.top + 5, [box.left - 40, box.left - 80]);
    expect(canUndo()).toBe(false);
    expect(getState().dirty).toBe(false);
  });

  it('reorders main clips by their midpoints, and trims a photo from either edge', () => {
    const { x, y } = centreOf('[data-block="c3"]');
    const rowLeft = el('[data-track="main"]').getBoundingClientRect().left;
    drag(el('[data-block="c3"]'), x, y, [x - 20, rowLeft + 1.5 * 60]);
    expect(getState().project.main.map((c) => [c.id, c.transition?.kind ?? null])).toEqual([
      ['c3', null],
      ['c1', null],
      ['c2', 'fade'],
      ['c4', 'fade'],
    ]);

    const right = el('[data-block="c4"] [data-trim="r"]').getBoundingClientRect();
    drag(el('[data-block="c4"] [data-trim="r"]'), right.left + 4, right.top + 10, [right.left + 64]);
    expect(getState().selection).toEqual({ kind: 'main', id: 'c4' });
    const left = el('[data-block="c1"] [data-trim="l"]').getBoundingClientRect();
    drag(el('[data-block="c1"] [data-trim="l"]'), left.left + 4, left.top + 10, [left.left + 64]);
    expect(getState().project.main.map((c) => c.out)).toEqual([4, 3, 4, 5]);
    expect(layoutMain(getState().project.main).at(-1)?.end).toBeCloseTo(4 + 3 + 4 + 5 - 2);
  });

  it('a press on an empty part of a row deselects and seeks; the ruler scrubs', () => {
    act(() => editorStore.setState({ selection: { kind: 'text', id: 't1' } }));
    const row = el('[data-track="overlay"]').getBoundingClientRect();
    pointer(el('[data-track="overlay"]'), 'pointerdown', row.left + 120, row.top + 10);
    expect(getState()).toMatchObject({ selection: null, time: 2 });
    const ruler = el('[data-ruler]').getBoundingClientRect();
    drag(el('[data-ruler]'), ruler.left + 60, ruler.top + 5, [ruler.left + 300]);
    expect(getState().time).toBe(5);
  });

  it('shows sounds that play together on one row one above the other, each whole', () => {
    const composed = fakeMedia('audio', 30, 'composed');
    act(() => loadProject({ ...fourPhotos(), media: [photo, video, song, composed],
      audio: [{ ...newAudioItem(composed, 0, 'music'), id: 'm1', duration: 30 }, { ...newAudioItem(song, 4, 'music'), id: 'm2' }] }));
    const [a, b] = ['m1', 'm2'].map((id) => el(`[data-block="${id}"]`).getBoundingClientRect());
    const row = el('[data-track="music"]').getBoundingClientRect();
    expect(a.bottom <= b.top || b.bottom <= a.top).toBe(true);
    for (const box of [a, b]) expect(box.top >= row.top && box.bottom <= row.bottom && box.height >= 10).toBe(true);
  });

  it('Ctrl+wheel zooms instead of scrolling', () => {
    const wheel = new WheelEvent('wheel', { deltaY: -100, ctrlKey: true, cancelable: true, bubbles: true });
    act(() => {
      el('[data-testid="timeline-scroll"]').dispatchEvent(wheel);
    });
    expect(wheel.defaultPrevented).toBe(true);
    expect(getState().zoom).toBeCloseTo(69);
  });
});

describe('dragging library media onto the timeline', () => {
  // The drop finds its row under the pointer, so the spot must lie inside the test page's view.
  beforeEach(() => act(() => editorStore.setState({ zoom: 20 })));

  const dropAt = (media: typeof video, track: string, seconds: number, end = 'pointerup') => {
    const row = el(`[data-track="${track}"]`).getBoundingClientRect();
    const tile = document.body.appendChild(document.createElement('div'));
    const press = new PointerEvent('pointerdown', { clientX: 5, clientY: 5, pointerId: 1, button: 0 });
    dragMediaToTimeline(media, press, editorStore);
    pointer(window, 'pointermove', 20, 20);
    expect(document.querySelector('[data-drag-ghost]')?.textContent).toBe(`＋ ${media.name}`);
    expect(getState().dragHint).toBe(dropHint);
    pointer(window, 'pointermove', row.left + seconds * 20, row.top + 10);
    pointer(window, end, row.left + seconds * 20, row.top + 10);
    tile.remove();
    expect(document.querySelector('[data-drag-ghost]')).toBeNull();
    expect(getState().dragHint).toBe('');
  };

  it.each([
    ['a video on Titles goes on Main by the clip midpoints', video, 'text', 6.5, (p: Project) => p.main[2].mediaId === 'video' && p.main.length === 5],
    ['a video on Picture-in-picture starts at the drop time', video, 'overlay', 7, (p: Project) => p.overlays[0]?.start === 7],
    ['a sound on Main goes to the end of the music row', song, 'main', 3, (p: Project) => p.audio[1]?.track === 'music' && p.audio[1].start === 0],
    ['a sound on Voice starts at the drop time', song, 'voice', 12, (p: Project) => p.audio[1]?.track === 'voice' && p.audio[1].start === 12],
    ['a photo on Music adds nothing', photo, 'music', 3, (p: Project) => p.audio.length === 1 && p.main.length === 4],
  ] as const)('%s', (_name, media, track, seconds, check) => {
    dropAt(media, track, seconds);
    const p = getState().project;
    expect(check(p)).toBe(true);
  });

  it('a press within 6 pixels, a drop outside the rows and a cancelled pointer add nothing', () => {
    const before = getState().project;
    dragMediaToTimeline(video, new PointerEvent('pointerdown', { clientX: 5, clientY: 5, pointerId: 1, button: 0 }), editorStore);
    pointer(window, 'pointermove', 9, 9);
    pointer(window, 'pointerup', 9, 9);
    expect(document.querySelector('[data-drag-ghost]')).toBeNull();

    const ruler = el('[data-ruler]').getBoundingClientRect();
    dragMediaToTimeline(video, new PointerEvent('pointerdown', { clientX: 5, clientY: 5, pointerId: 1, button: 0 }), editorStore);
    pointer(window, 'pointermove', ruler.left + 100, ruler.top + 5);
    pointer(window, 'pointerup', ruler.left + 100, ruler.top + 5);

    dropAt(video, 'main', 3, 'pointercancel');
    // Nothing still listens: a later release over a row adds nothing either.
    const row = el('[data-track="main"]').getBoundingClientRect();
    pointer(window, 'pointermove', row.left + 50, row.top + 10);
    pointer(window, 'pointerup', row.left + 50, row.top + 10);
    expect(getState().project).toBe(before);
    expect(canUndo()).toBe(false);
  });
});

describe('a long or crowded timeline draws what is in view', () => {
  const next = () => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
  const scrollTo = async (left: number) => {
    const area = el('[data-testid="timeline-scroll"]');
    area.scrollLeft = left;
    area.dispatchEvent(new Event('scroll'));
    await act(next);
  };

  it('draws the ticks and blocks near the view of a 100-hour item and of 20,000 clips, and more as it scrolls', async () => {
    const long = { ...newAudioItem(song, 0, 'music'), id: 'long', duration: 100 * 3600 };
    const main = Array.from({ length: 20_000 }, (_, i) => ({ ...newMainClip(photo), id: `k${i}` }));
    act(() => loadProject({ ...newProject(), media: [photo, song], main, audio: [long] }));
    await act(next);
    const ticks = () => host.querySelectorAll('[data-ruler] > div').length;
    const blocks = () => [...host.querySelectorAll('[data-track="main"] [data-block]')].map((b) => b.getAttribute('data-block'));
    expect(ticks()).toBeLessThan(100);
    expect(blocks().length).toBeLessThan(50);
    expect(blocks()[0]).toBe('k0');
    expect(el('[data-block="long"]')).toBeTruthy();
    // Far along: the clips there, the long sound still, and the ruler's labels of that time.
    await scrollTo(60 * 4 * 10_000);
    expect(blocks()).toContain('k10000');
    expect(blocks()).not.toContain('k0');
    expect(ticks()).toBeLessThan(100);
    expect(el('[data-ruler]').textContent).toContain('11:06:40');
    expect(el('[data-block="long"]')).toBeTruthy();
  });

  it('shows a thumbnail as the one address it is, whatever its text holds', () => {
    const crafted = { ...video, thumb: 'data:image/jpeg;base64,AA") , url("http://127.0.0.1:9/x.jpg' };
    act(() => loadProject({ ...newProject(), media: [crafted], main: [{ ...newMainClip(crafted), id: 'v1' }] }));
    // One picture whose address is the whole text, not a second url() the text closed itself into.
    expect(getComputedStyle(el('[data-block="v1"]')).backgroundImage).toBe(`url("${crafted.thumb.replace(/["\\]/g, (c) => `\\${c}`)}")`);
  });
});
