import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { newMainClip, newProject, newTextItem } from '../model/project';
import { createEditorStore, editorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import '../styles.css';
import { enginesOf } from './panel-engines';
import { PreviewPanel } from './PreviewPanel';
import { EditorStoreContext } from '../ui/use-store';

const { canUndo, getState, loadProject, undo } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
host.style.cssText = 'position:fixed;left:0;top:0;width:400px;height:300px';
const root = createRoot(host);

const photo = fakeMedia('image', 0, 'photo');
beforeEach(() => {
  loadProject({
    ...newProject(),
    media: [photo],
    main: [{ ...newMainClip(photo), id: 'c', out: 20 }],
    texts: [{ ...newTextItem(15, 'Later'), id: 't' }],
  });
  act(() => root.render(<PreviewPanel />));
});
afterEach(() => act(() => root.render(null)));

const canvas = () => host.querySelector<HTMLCanvasElement>('[data-testid="preview-canvas"]')!;
const button = (face: string) => [...host.querySelectorAll('button')].find((b) => b.textContent === face)!;

function press(target: EventTarget, type: string, x: number, y: number) {
  act(() => {
    target.dispatchEvent(new PointerEvent(type, { bubbles: true, clientX: x, clientY: y, pointerId: 1, button: 0 }));
  });
}

describe('the preview panel', () => {
  it('makes an engine of its store drawing into its canvas, in the movie shape and within its area, and stops it on leaving', () => {
    const [engine] = enginesOf(editorStore);
    expect(enginesOf(editorStore).map((e) => e.canvas)).toEqual([canvas()]);
    const box = canvas().getBoundingClientRect();
    expect(box.width / box.height).toBeCloseTo(16 / 9, 1);
    expect(box.width).toBeLessThanOrEqual(400);
    // A panel under another store plays that store; the one that left has stopped its engine.
    const other = createEditorStore();
    act(() => root.render(<EditorStoreContext.Provider value={other}><PreviewPanel /></EditorStoreContext.Provider>));
    expect([enginesOf(editorStore), engine.raf, engine.canvas]).toEqual([[], 0, null]);
    expect(enginesOf(other).map((e) => e.canvas)).toEqual([canvas()]);
  });

  it('places the selected title where the picture is pressed and dragged, as one undo step', () => {
    press(canvas(), 'pointerdown', 10, 10);
    expect(canUndo()).toBe(false);
    act(() => editorStore.setState({ selection: { kind: 'text', id: 't' } }));
    expect(host.textContent).toContain('Drag on the picture to move it');
    const box = canvas().getBoundingClientRect();
    press(canvas(), 'pointerdown', box.left + box.width * 0.25, box.top + box.height * 0.25);
    press(canvas(), 'pointermove', box.left - 50, box.top + box.height * 0.51);
    press(canvas(), 'pointerup', box.left - 50, box.top + box.height * 0.51);
    const style = getState().project.texts[0].style;
    expect([style.x, style.y]).toEqual([0.02, 0.5]);
    act(() => undo());
    expect(getState().project.texts[0].style.x).toBe(0.5);
    expect(canUndo()).toBe(false);
  });

  it('shows the time with frames and steps one frame at a time', () => {
    act(() => editorStore.setState({ time: 12.5 }));
    expect(host.querySelector('[data-testid="current-time"]')!.textContent).toBe('00:12.15');
    expect(host.querySelector('[data-testid="movie-length"]')!.textContent).toBe('00:20.00');
    act(() => button('⏮').click());
    expect(getState().time).toBe(0);
    act(() => button('⏭').click());
    expect(getState().time).toBe(20);
  });

  it('switches the play button between Play and Pause', () => {
    act(() => button('▶').click());
    expect(getState().playing).toBe(true);
    expect(button('❚❚')).toBeDefined();
    act(() => button('❚❚').click());
    expect(getState().playing).toBe(false);
  });
});
