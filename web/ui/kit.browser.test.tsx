import { act, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { page, userEvent } from 'vitest/browser';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import '../styles.css';
import { editorStore } from '../model/store';
import { newProject } from '../model/project';
import { useStore } from './use-store';
import { Button, Checkbox, Dialog, Segmented, Slider, TooltipLayer, useCompact } from './index';
import { showTooltip } from './tooltip-channel';

const { getState, pushUndoSnapshot, update } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
const root = createRoot(host);
const render = (ui: React.ReactNode) => act(() => root.render(ui));
const tooltip = () => document.querySelector('[role="tooltip"]');

beforeEach(() => {
  editorStore.loadProject(newProject());
  editorStore.setState({ hint: '' });
});
afterEach(async () => {
  vi.useRealTimers();
  act(() => showTooltip(null));
  render(null);
  await page.viewport(1200, 800);
});

const exportButton = (
  <>
    <Button
      kind="primary"
      tip="Export your movie"
      body="Make the finished video file."
      keys="Ctrl+E"
      className="w-[300px] px-4 py-2"
    >
      ⬇ Export
    </Button>
    <Button tip="Before">Before</Button>
    <TooltipLayer />
  </>
);

function pointer(type: 'pointerover' | 'pointerout', target: Element) {
  target.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerId: 1, pointerType: 'mouse' }));
}

test('hover: the hint at once, the tooltip at 450 ms and not at 300 ms; leaving early shows none', () => {
  render(exportButton);
  const button = page.getByText('⬇ Export').element();
  vi.useFakeTimers();
  act(() => pointer('pointerover', button));
  expect(getState().hint).toBe('Export your movie: Make the finished video file.');
  act(() => vi.advanceTimersByTime(300));
  expect(tooltip()).toBeNull();
  act(() => vi.advanceTimersByTime(150));
  expect(tooltip()?.textContent).toBe('Export your movieCtrl+EMake the finished video file.');

  act(() => pointer('pointerout', button));
  expect([tooltip(), getState().hint]).toEqual([null, '']);
  act(() => pointer('pointerover', button));
  act(() => vi.advanceTimersByTime(300));
  act(() => pointer('pointerout', button));
  act(() => vi.advanceTimersByTime(1000));
  expect([tooltip(), getState().hint]).toEqual([null, '']);
});

test('a press hides the tooltip and the focus it gives does not bring it back; Tab focus does', async () => {
  render(exportButton);
  const button = page.getByText('⬇ Export');
  await userEvent.hover(button);
  await expect.poll(tooltip).not.toBeNull();
  await userEvent.click(button);
  expect(tooltip()).toBeNull();
  expect(getState().hint).toBe('Export your movie: Make the finished video file.'); // until the pointer leaves
  await new Promise((resolve) => setTimeout(resolve, 600));
  expect(tooltip()).toBeNull();

  await userEvent.unhover(button);
  page.getByText('Before').element().focus();
  await userEvent.keyboard('{Shift>}{Tab}{/Shift}');
  expect(document.activeElement).toBe(button.element());
  expect(getState().hint).toBe('Export your movie: Make the finished video file.');
  await expect.poll(() => tooltip()?.textContent).toContain('Ctrl+E');
  await userEvent.keyboard('{Tab}');
  expect(getState().hint).toBe('Before');
});

test('a control that goes away while explaining itself takes its hint and tooltip with it', () => {
  render(exportButton);
  vi.useFakeTimers();
  act(() => pointer('pointerover', page.getByText('⬇ Export').element()));
  act(() => vi.advanceTimersByTime(500));
  expect(tooltip()).not.toBeNull();
  const withoutExport = (
    <>
      {false}
      <Button tip="Before">Before</Button>
      <TooltipLayer />
    </>
  );
  render(withoutExport);
  expect([tooltip(), getState().hint]).toEqual([null, '']);

  // One that was not explaining leaves another control's hint alone.
  render(exportButton);
  act(() => pointer('pointerover', page.getByText('Before').element()));
  render(withoutExport);
  expect(getState().hint).toBe('Before');
});

test('buttons take their kind’s look, and a caller’s classes win over the kit’s', () => {
  render(
    <>
      {exportButton}
      <Button kind="ghost" tip="Ghost">Ghost</Button>
      <Button kind="danger" tip="Danger" disabled>Danger</Button>
    </>,
  );
  const look = (text: string) => {
    const s = getComputedStyle(page.getByText(text).element());
    return [s.backgroundColor, s.color, s.padding, s.borderRadius, s.fontSize, s.opacity];
  };
  expect(look('⬇ Export')).toEqual(['rgb(226, 194, 124)', 'rgb(1, 31, 54)', '8px 16px', '6px', '13px', '1']);
  expect(page.getByText('⬇ Export').element().getBoundingClientRect().width).toBe(300);
  expect(look('Ghost')).toEqual(['rgba(0, 0, 0, 0)', 'rgb(214, 226, 238)', '6px 10px', '6px', '13px', '1']);
  expect(look('Danger')).toEqual(['rgb(1, 63, 106)', 'rgb(252, 165, 165)', '6px 10px', '6px', '13px', '0.4']);
});

function FpsSlider({ onStart = pushUndoSnapshot }: { onStart?: () => void }) {
  const fps = useStore((s) => s.project.fps);
  return (
    <Slider
      label="Speed"
      tip="How fast."
      value={fps}
      min={0}
      max={100}
      step={1}
      reset={30}
      fmt={(v) => `${v} fps`}
      onStart={onStart}
      onChange={(v) => update((p) => ({ ...p, fps: v }))}
    />
  );
}

test('a double-click that first moves the slider, then resets it, is one undo step', async () => {
  editorStore.loadProject({ ...newProject(), fps: 10 });
  const onStart = vi.fn(pushUndoSnapshot);
  render(<FpsSlider onStart={onStart} />);
  await userEvent.dblClick(page.getByRole('slider'));
  expect(getState().project.fps).toBe(30);
  expect(onStart).toHaveBeenCalledTimes(1);
  act(() => editorStore.undo());
  expect([getState().project.fps, editorStore.canUndo()]).toEqual([10, false]);
});

test('a double-click on the thumb calls onStart once, then sets the reset value', async () => {
  editorStore.loadProject({ ...newProject(), fps: 50 });
  const onStart = vi.fn();
  render(<FpsSlider onStart={onStart} />);
  await userEvent.dblClick(page.getByRole('slider'));
  expect([onStart.mock.calls.length, getState().project.fps]).toEqual([1, 30]);
  expect(page.getByText('30 fps').element()).toBeTruthy();
});

test('each key press on a focused slider is its own undo step', async () => {
  editorStore.loadProject({ ...newProject(), fps: 50 });
  render(<FpsSlider />);
  page.getByRole('slider').element().focus();
  await userEvent.keyboard('{PageUp}');
  const afterPageUp = getState().project.fps;
  await userEvent.keyboard('{End}');
  expect([afterPageUp > 50, getState().project.fps]).toEqual([true, 100]);
  act(() => editorStore.undo());
  expect(getState().project.fps).toBe(afterPageUp);
  act(() => editorStore.undo());
  expect([getState().project.fps, editorStore.canUndo()]).toEqual([50, false]);
});

test('segmented choices keep number ids; checkboxes report their new state', async () => {
  const onSpeed = vi.fn();
  const onBox = vi.fn();
  const speeds = [0.5, 1, 2].map((id) => ({ id, label: `${id}×`, tip: `${id} times` }));
  render(
    <>
      <Segmented value={1} options={speeds} onChange={onSpeed} />
      <Checkbox label="Loop" tip="Plays again." checked={false} onChange={onBox} />
    </>,
  );
  await userEvent.click(page.getByText('0.5×'));
  await userEvent.click(page.getByText('Loop'));
  expect([onSpeed.mock.calls, onBox.mock.calls]).toEqual([[[0.5]], [[true]]]);
  expect(page.getByText('1×').element().getAttribute('aria-pressed')).toBe('true');
});

function ClosingDialog({ onClose }: { onClose: () => void }) {
  const compact = useCompact();
  return (
    <Dialog title="Export" onClose={onClose}>
      <p style={{ height: 3000 }}>{compact ? 'narrow' : 'wide'}</p>
    </Dialog>
  );
}

test('a dialog closes on a backdrop press and its close button, not on a press that starts in the panel', async () => {
  const onClose = vi.fn();
  render(<ClosingDialog onClose={onClose} />);
  const panel = page.getByRole('dialog').element();
  const backdrop = panel.parentElement!;
  panel.querySelector('p')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
  backdrop.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
  expect(onClose).not.toHaveBeenCalled();
  await userEvent.click(backdrop, { position: { x: 4, y: 4 } });
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
  expect(onClose).toHaveBeenCalledTimes(2);
  // The panel fits the window and its body scrolls.
  const { height, width } = panel.getBoundingClientRect();
  expect([width, height]).toEqual([620, 800 - 48]);
  expect(getComputedStyle(backdrop).zIndex).toBe('500');
});

test('crossing 700 px switches narrow forms without a reload', async () => {
  render(<ClosingDialog onClose={() => undefined} />);
  await page.viewport(700, 600);
  expect(page.getByText('wide').element()).toBeTruthy();
  await page.viewport(699, 600);
  await expect.poll(() => document.querySelector('[role="dialog"] p')?.textContent).toBe('narrow');
  expect(page.getByRole('dialog').element().getBoundingClientRect().width).toBe(699 - 16);
});

test('the tooltip layer shows nothing once unmounted listeners are gone', () => {
  // Two mounts and an unmount (strict mode's pattern) leave exactly one box.
  function Twice() {
    const [second, setSecond] = useState(true);
    return (
      <>
        <TooltipLayer />
        {second && <TooltipLayer />}
        <button type="button" onClick={() => setSecond(false)}>
          drop
        </button>
      </>
    );
  }
  render(<Twice />);
  act(() => page.getByText('drop').element().dispatchEvent(new MouseEvent('click', { bubbles: true })));
  act(() => showTooltip({ title: 'T', rect: { left: 0, top: 0, width: 10, height: 10, bottom: 10 } }));
  expect(document.querySelectorAll('[role="tooltip"]')).toHaveLength(1);
});
