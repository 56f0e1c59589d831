import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { page, userEvent } from 'vitest/browser';
import { afterEach, beforeEach, expect, it } from 'vitest';
import '../styles.css';
import { canvasPresets } from '../model/canvas';
import { newProject } from '../model/project';
import { editorStore } from '../model/store';
import { InspectorPanel } from './inspector-panel';

const { canUndo, getState, loadProject, undo } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
host.style.cssText = 'position:fixed;left:0;top:0;width:320px;height:900px';
const root = createRoot(host);

beforeEach(() => {
  loadProject(newProject());
  act(() => root.render(<InspectorPanel />));
});
afterEach(() => act(() => root.render(null)));

const sizeList = () => page.getByRole('combobox', { name: 'Picture size and shape' }).element() as HTMLSelectElement;
const shownSize = () => sizeList().selectedOptions[0].textContent;
const size = () => [getState().project.width, getState().project.height];

async function type(label: string, text: string) {
  await userEvent.fill(page.getByRole('spinbutton', { name: label }), text);
  await userEvent.keyboard('{Enter}');
}

it('a new project shows its preset in the size list', () => {
  expect(shownSize()).toBe('4K UHD 16:9 · 3840×2160');
  expect(sizeList().options).toHaveLength(canvasPresets.length);
});

it('a custom width: the list starts with the custom size and shows it', async () => {
  await type('Width', '3000');
  expect(size()).toEqual([3000, 2160]);
  expect([sizeList().options[0].textContent, shownSize(), sizeList().options.length]).toEqual(['Custom 3000×2160', 'Custom 3000×2160', 11]);
});

it.each([
  ['Height', '1081', [3840, 1082]],
  ['Width', '321', [322, 2160]],
  ['Width', '2', [320, 2160]],
  ['Height', '7680', [3840, 7680]],
  ['Height', '9000', [3840, 7680]],
])('typing %s %s gives %o, rounded to even in one undo step', async (label, text, expected) => {
  await type(label, text);
  expect(size()).toEqual(expected);
  expect(page.getByRole('spinbutton', { name: label }).element()).toHaveProperty('value', String(expected[label === 'Width' ? 0 : 1]));
  act(() => undo());
  expect([size(), canUndo()]).toEqual([[3840, 2160], false]);
});

it('a preset is one undo step for both sides', async () => {
  await userEvent.selectOptions(sizeList(), '1080x1920');
  expect([size(), shownSize()]).toEqual([[1080, 1920], 'Vertical 1080 9:16 · 1080×1920']);
  act(() => undo());
  expect([size(), canUndo()]).toEqual([[3840, 2160], false]);
});

it('the frame rate is one undo step', async () => {
  await userEvent.click(page.getByRole('button', { name: '25', exact: true }));
  expect(getState().project.fps).toBe(25);
  act(() => undo());
  expect([getState().project.fps, canUndo()]).toEqual([30, false]);
});

it('a typed movie name is one undo step; a visit without typing is none', async () => {
  const name = page.getByRole('textbox', { name: 'Movie name' });
  await userEvent.click(name);
  await userEvent.click(page.getByText('Nothing selected'));
  expect(canUndo()).toBe(false);
  await userEvent.fill(name, 'Our summer');
  await userEvent.keyboard(' by the sea');
  expect(getState().project.name).toBe('Our summer by the sea');
  act(() => undo());
  expect([getState().project.name, canUndo()]).toEqual(['My movie', false]);
});

it('the sound switches commit once each', async () => {
  await userEvent.click(page.getByRole('checkbox', { name: 'Lower music under voices' }));
  await userEvent.click(page.getByRole('checkbox', { name: 'Even out loudness for streaming' }));
  expect([getState().project.duckMusic, getState().project.normalize]).toEqual([false, false]);
  act(() => undo());
  expect([getState().project.duckMusic, getState().project.normalize]).toEqual([false, true]);
});
