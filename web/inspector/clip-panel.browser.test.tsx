import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { page, userEvent } from 'vitest/browser';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import '../styles.css';
import { defaultVisual, newMainClip, newProject, type ClipVisual, type MainClip, type Project } from '../model/project';
import { editorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { InspectorPanel } from './inspector-panel';

const { canUndo, getState, loadProject, setState, undo } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
host.style.cssText = 'position:fixed;left:0;top:0;width:320px;height:900px;display:flex;flex-direction:column';
const root = createRoot(host);

const photo = fakeMedia('image', 0, 'beach.jpg');
const silent = { ...fakeMedia('video', 6, 'silent.mp4'), hasAudio: false };
const video = fakeMedia('video', 10, 'party.mp4');
const fade15 = { kind: 'fade' as const, duration: 1.5 };

/** Clips c0 (photo), c1 (video with sound), c2 (silent video) and c3 (photo of a missing file). */
function movie(): Project {
  const clip = (id: string, media: typeof photo, extra: Partial<MainClip> = {}): MainClip => ({ ...newMainClip(media), id, ...extra });
  return {
    ...newProject(),
    media: [photo, silent, video],
    main: [
      clip('c0', photo, { visual: { ...defaultVisual(), rotate: 90, zoom: 2, fit: 'fill' } }),
      clip('c1', video, { transition: fade15 }),
      clip('c2', silent, { transition: { kind: 'wipeleft', duration: 1 } }),
      clip('c3', { ...photo, id: 'gone' }),
    ],
  };
}

const select = (id: string | null) => act(() => setState({ selection: id ? { kind: 'main', id } : null }));
const clipOf = (id: string) => getState().project.main.find((c) => c.id === id)!;
const text = () => host.textContent ?? '';
const has = (words: string) => text().includes(words);
const undoAll = () => {
  let steps = 0;
  while (canUndo()) {
    act(undo);
    steps++;
  }
  return steps;
};

beforeEach(() => {
  loadProject(movie());
  act(() => root.render(<InspectorPanel />));
});
afterEach(() => act(() => root.render(null)));

describe('what the panel shows', () => {
  test.each([
    ['c0', 'beach.jpg', 'Photo · 1920×1080 · 4.0 s on the timeline', { photoLength: true, steady: false, speed: false, sound: false, transition: false }],
    ['c1', 'party.mp4', 'Video · 1920×1080 · 10.0 s on the timeline', { photoLength: false, steady: true, speed: true, sound: true, transition: true }],
    ['c2', 'silent.mp4', 'Video · 1920×1080 · 6.0 s on the timeline', { photoLength: false, steady: true, speed: true, sound: false, transition: true }],
    ['c3', 'Missing file', 'Photo · × · 4.0 s on the timeline', { photoLength: true, steady: false, speed: false, sound: false, transition: true }],
  ])('clip %s: %s', (id, name, detail, shows) => {
    select(id);
    expect(text().startsWith(`${name}${detail}`)).toBe(true);
    expect({
      photoLength: has('Show photo for (seconds)'),
      steady: has('Steady shaky footage'),
      speed: has('Speed'),
      sound: has('Sound of this clip'),
      transition: has('Transition from previous clip'),
    }).toEqual(shows);
  });

  test('the pan sliders show only while zoomed in; deleting the clip shows the movie panel at once', async () => {
    select('c1');
    expect(has('Move left / right')).toBe(false);
    act(() => editorStore.commit((p) => ({ ...p, main: p.main.map((c) => (c.id === 'c1' ? { ...c, visual: { ...c.visual, zoom: 1.5 } } : c)) })));
    expect([has('Move left / right'), has('Move up / down')]).toEqual([true, true]);
    act(() => editorStore.commit((p) => ({ ...p, main: p.main.filter((c) => c.id !== 'c1') })));
    expect(has('Fix orientation')).toBe(false);
    expect(getState().selection).toBeNull();
  });
});

test('quarter turns fold into 0..270, one undo step each', async () => {
  select('c1');
  await userEvent.click(page.getByText('⟲ 90°'));
  expect(clipOf('c1').visual.rotate).toBe(270);
  for (let i = 0; i < 4; i++) await userEvent.click(page.getByText('⟳ 90°'));
  expect(clipOf('c1').visual.rotate).toBe(270);
  await userEvent.click(page.getByText('⇋'));
  expect(page.getByText('⇋').element().className).toContain('kit-button-primary');
  expect(undoAll()).toBe(6);
});

describe('transitions', () => {
  const list = () => page.getByRole('combobox', { name: 'Transition' });

  test('"Straight cut" removes the transition and its Length; choosing one again gives 0.8 s; another kind keeps the length', async () => {
    select('c1');
    expect((list().element() as HTMLSelectElement).value).toBe('fade');
    await userEvent.selectOptions(list(), 'Wipe left');
    expect(clipOf('c1').transition).toEqual({ kind: 'wipeleft', duration: 1.5 });
    await userEvent.selectOptions(list(), 'Straight cut');
    expect([clipOf('c1').transition, has('Length'), has('Remove')]).toEqual([null, false, false]);
    await userEvent.selectOptions(list(), 'Clock wipe');
    expect([clipOf('c1').transition, has('Length'), has('Remove')]).toEqual([{ kind: 'radial', duration: 0.8 }, true, true]);
    await userEvent.click(page.getByText('Remove'));
    expect(clipOf('c1').transition).toBeNull();
    expect(undoAll()).toBe(4);
  });

  test.each([
    ['a transition is copied to every clip but the first', 'c1', [null, fade15, fade15, fade15]],
    ['a straight cut removes every transition', 'c3', [null, null, null, null]],
  ])('"Use between all clips": %s', async (_, id, expected) => {
    select(id);
    await userEvent.click(page.getByText('Use between all clips'));
    expect(getState().project.main.map((c) => c.transition)).toEqual(expected);
    expect(undoAll()).toBe(1);
  });
});

test('"Apply to all clips" copies the look and the three colour values, and nothing else', async () => {
  select('c1');
  await userEvent.click(page.getByRole('button', { name: 'Cinematic' }));
  act(() =>
    editorStore.commit((p) => ({
      ...p,
      main: p.main.map((c) => (c.id === 'c1' ? { ...c, visual: { ...c.visual, brightness: 0.2, contrast: 1.3, saturation: 0.4, flipH: true } } : c)),
    })),
  );
  const before = getState().project.main;
  await userEvent.click(page.getByText('Apply to all clips'));
  const look: Partial<ClipVisual> = { look: 'cinematic', brightness: 0.2, contrast: 1.3, saturation: 0.4 };
  expect(getState().project.main).toEqual(before.map((c) => ({ ...c, visual: { ...c.visual, ...look } })));
  expect(page.getByRole('button', { name: 'Cinematic' }).element().className).toContain('kit-button-primary');
  act(undo);
  expect(getState().project.main).toEqual(before);
});

test('"Show photo for (seconds)": 10 gives in 0 and out 10, 1000 gives 600, one step each', async () => {
  select('c0');
  const field = page.getByRole('spinbutton', { name: 'Show photo for (seconds)' });
  await userEvent.fill(field, '10');
  await userEvent.keyboard('{Enter}');
  expect([clipOf('c0').in, clipOf('c0').out]).toEqual([0, 10]);
  await userEvent.fill(field, '1000');
  await userEvent.keyboard('{Tab}');
  expect([clipOf('c0').out, (field.element() as HTMLInputElement).value]).toEqual([600, '600']);
  expect(undoAll()).toBe(2);
});

describe('sliders', () => {
  const slider = (name: string) => page.getByRole('slider', { name });

  test('a drag from one end to the other is one undo step', async () => {
    select('c1');
    const range = slider('Contrast');
    const { width, height } = range.element().getBoundingClientRect();
    await userEvent.dragAndDrop(range, range, { sourcePosition: { x: 1, y: height / 2 }, targetPosition: { x: width - 1, y: height / 2 } } as never);
    expect(clipOf('c1').visual.contrast).toBe(1.8);
    expect([undoAll(), clipOf('c1').visual.contrast]).toEqual([1, 1]);
  });

  test('a double-click on Volume sets 100% in one undo step; a key press on Straighten is a step too', async () => {
    act(() => editorStore.commit((p) => ({ ...p, main: p.main.map((c) => (c.id === 'c1' ? { ...c, volume: 0.3 } : c)) })));
    act(() => editorStore.loadProject(getState().project));
    select('c1');
    await userEvent.dblClick(slider('Volume'));
    expect([clipOf('c1').volume, has('100%')]).toEqual([1, true]);
    slider('Straighten').element().focus();
    await userEvent.keyboard('{ArrowRight}');
    expect([clipOf('c1').visual.straighten, has('0.1°')]).toEqual([0.1, true]);
    expect([undoAll(), clipOf('c1').volume, clipOf('c1').visual.straighten]).toEqual([2, 0.3, 0]);
  });
});

test('Auto-straighten levels the clip from its own picture, in one undo step', async () => {
  // A photo of light bands turned 5 degrees clockwise, given as a data URL the page loads directly.
  const c = document.createElement('canvas');
  [c.width, c.height] = [640, 360];
  const g = c.getContext('2d')!;
  g.fillStyle = '#202020';
  g.fillRect(0, 0, 640, 360);
  g.translate(320, 180);
  g.rotate((5 * Math.PI) / 180);
  g.filter = 'blur(2px)';
  g.fillStyle = '#e0e0e0';
  for (let y = -720; y < 720; y += 60) g.fillRect(-1280, y, 2560, 30);
  const tilted = { ...fakeMedia('image', 0, 'tilted'), path: c.toDataURL('image/png'), width: 640, height: 360 };
  loadProject({ ...newProject(), media: [tilted], main: [{ ...newMainClip(tilted), id: 'c0' }] });
  select('c0');
  await userEvent.click(page.getByText('🪄 Auto-straighten'));
  await expect.poll(() => clipOf('c0').visual.straighten).toBeLessThan(-4.5);
  expect(clipOf('c0').visual.straighten).toBeGreaterThan(-5.5);
  expect(has(`${clipOf('c0').visual.straighten.toFixed(1)}°`)).toBe(true);
  expect([undoAll(), clipOf('c0').visual.straighten]).toEqual([1, 0]);
});
