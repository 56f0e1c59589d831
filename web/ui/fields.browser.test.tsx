import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { page, userEvent } from 'vitest/browser';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import '../styles.css';
import { editorStore } from '../model/store';
import { newProject } from '../model/project';
import { useStore } from './use-store';
import { ColourField, NumberField } from './index';

const { commit, getState, pushUndoSnapshot, undo, update } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
const root = createRoot(host);
const render = (ui: React.ReactNode) => act(() => root.render(ui));

beforeEach(() => editorStore.loadProject({ ...newProject(), width: 1920, fps: 30 }));
afterEach(() => render(null));

function Fields() {
  const { width, fps, background } = useStore((s) => s.project);
  return (
    <>
      <NumberField label="Width" tip="Pixels across." value={width} min={320} max={7680} step={2} onChange={(v) => commit((p) => ({ ...p, width: v }))} />
      <NumberField label="Rate" tip="Pictures a second." value={fps} min={0.2} max={600} onChange={(v) => commit((p) => ({ ...p, fps: v }))} />
      <ColourField label="Background" tip="Behind everything." value={background} onStart={pushUndoSnapshot} onChange={(c) => update((p) => ({ ...p, background: c }))} />
      <button type="button">elsewhere</button>
    </>
  );
}

const width = () => page.getByRole('spinbutton', { name: 'Width' });
const steps = () => {
  let n = 0;
  while (editorStore.canUndo()) {
    act(undo);
    n++;
  }
  return n;
};

describe('NumberField', () => {
  test.each([
    ['a number below the minimum while it is typed', '3000', '{Enter}', 3000],
    ['a value beyond the maximum', '9000', '{Enter}', 7680],
    ['a single digit, on leaving the field', '2', '{Tab}', 320],
    ['a value rounded to two decimals', '1000.456', '{Tab}', 1000.46],
  ])('%s: one change, one undo step', async (_, typed, end, stored) => {
    render(<Fields />);
    await userEvent.clear(width());
    await userEvent.type(width(), typed);
    // Nothing is stored while the user types, and the field keeps the typed text.
    expect([getState().project.width, (width().element() as HTMLInputElement).value]).toEqual([1920, typed]);
    await userEvent.keyboard(end);
    expect(getState().project.width).toBe(stored);
    expect((width().element() as HTMLInputElement).value).toBe(String(stored));
    expect([steps(), getState().project.width]).toEqual([1, 1920]);
  });

  test('"2.5" can be typed; a field emptied or left as it was changes nothing', async () => {
    render(<Fields />);
    const rate = page.getByRole('spinbutton', { name: 'Rate' });
    await userEvent.clear(rate);
    await userEvent.type(rate, '2.5');
    await userEvent.keyboard('{Enter}');
    expect(getState().project.fps).toBe(2.5);
    await userEvent.clear(width());
    await userEvent.keyboard('{Tab}');
    await userEvent.click(width());
    await userEvent.keyboard('{Tab}');
    expect([getState().project.width, (width().element() as HTMLInputElement).value]).toEqual([1920, '1920']);
    expect(steps()).toBe(1);
  });

  test('Escape gives up the edit', async () => {
    render(<Fields />);
    await userEvent.type(width(), '5');
    await userEvent.keyboard('{Escape}');
    expect((width().element() as HTMLInputElement).value).toBe('1920');
    await userEvent.keyboard('{Tab}');
    expect([getState().project.width, editorStore.canUndo()]).toEqual([1920, false]);
  });
});

describe('ColourField', () => {
  const colour = () => document.querySelector<HTMLInputElement>('input[type="color"]')!;

  test.each([
    ['opened with the pointer', () => colour().dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }))],
    ['opened with the keyboard', () => colour().dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))],
  ])('three colours in one opening of the picker are one undo step (%s)', async (_, open) => {
    render(<Fields />);
    act(open);
    for (const c of ['#ff0000', '#00ff00', '#123456']) await userEvent.fill(colour(), c);
    expect(getState().project.background).toBe('#123456');
    act(open);
    await userEvent.fill(colour(), '#abcdef');
    act(undo);
    expect(getState().project.background).toBe('#123456');
    expect([steps(), getState().project.background]).toEqual([1, '#000000']);
  });
});
