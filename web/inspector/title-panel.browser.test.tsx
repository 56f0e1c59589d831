import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { page, userEvent } from 'vitest/browser';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import '../styles.css';
import { fontFamilies } from '../model/catalogues';
import { newProject, newTextItem, type TextItem, type TextStyle } from '../model/project';
import { editorStore } from '../model/store';
import { InspectorPanel } from './inspector-panel';

const { canUndo, getState, loadProject, setState, undo } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
host.style.cssText = 'position:fixed;left:0;top:0;width:320px;height:900px';
const root = createRoot(host);

function showTitle(style: Partial<TextStyle> = {}, fields: Partial<TextItem> = {}) {
  const title = { ...newTextItem(2, 'Summer trip', style), id: 't1', ...fields };
  loadProject({ ...newProject(), texts: [title] });
  setState({ selection: { kind: 'text', id: 't1' } });
  act(() => root.render(<InspectorPanel />));
}

const title = () => getState().project.texts[0];
const gridButtons = () => [...host.querySelectorAll<HTMLButtonElement>('[data-testid="title-grid"] button')];
const pressed = (name: string) => page.getByRole('button', { name, exact: true }).element().getAttribute('aria-pressed');
const checkbox = (name: string) => page.getByRole('checkbox', { name, exact: true });

beforeEach(() => showTitle());
afterEach(() => act(() => root.render(null)));

describe('position grid', () => {
  it.each([
    [0, { x: 0.12, y: 0.12, align: 'left' }],
    [4, { x: 0.5, y: 0.5, align: 'center' }],
    [5, { x: 0.88, y: 0.5, align: 'right' }],
    [8, { x: 0.88, y: 0.88, align: 'right' }],
  ])('button %i places the title and aligns it to its column, in one undo step', async (index, place) => {
    await userEvent.click(gridButtons()[index]);
    expect(title().style).toMatchObject(place);
    expect(gridButtons().map((b) => b.getAttribute('aria-pressed') === 'true')).toEqual([...Array(9).keys()].map((i) => i === index));
    act(() => undo());
    expect([title().style.x, title().style.y, title().style.align, canUndo()]).toEqual([0.5, 0.5, 'center', false]);
  });

  it('lights the grid point a title dragged near it sits at, without touching its alignment', () => {
    showTitle({ x: 0.19, y: 0.81, align: 'center' });
    expect(gridButtons().map((b) => b.getAttribute('aria-pressed'))).toEqual(['false', 'false', 'false', 'false', 'false', 'false', 'true', 'false', 'false']);
    showTitle({ x: 0.31, y: 0.5 });
    expect(gridButtons().some((b) => b.getAttribute('aria-pressed') === 'true')).toBe(false);
  });
});

it('a weight other than the four offered lights none of them until one is chosen', async () => {
  for (const weight of [800, 600]) {
    showTitle({ weight });
    expect(['Light', 'Regular', 'Bold', 'Heavy'].map(pressed)).toEqual(['false', 'false', 'false', 'false']);
  }
  await userEvent.click(page.getByRole('button', { name: 'Bold', exact: true }));
  expect([title().style.weight, pressed('Bold')]).toEqual([700, 'true']);
});

it.each([
  ['Outline', 'Outline colour', 'outline'],
  ['Background box', 'Box colour', 'box'],
] as const)('%s: unticked and ticked again is black, whatever colour it had', async (label, colourLabel, field) => {
  showTitle({ [field]: '#ff8800' });
  expect(page.getByText(colourLabel).query()).not.toBeNull();
  await userEvent.click(checkbox(label));
  expect(title().style[field]).toBeNull();
  expect(page.getByText(colourLabel).query()).toBeNull();
  await userEvent.click(checkbox(label));
  expect(title().style[field]).toBe('#000000');
  expect(page.getByText(colourLabel).query()).not.toBeNull();
});

it('the box strength slider shows only while there is a box', async () => {
  expect(page.getByText('Box strength').query()).toBeNull();
  await userEvent.click(checkbox('Background box'));
  expect(page.getByText('Box strength').query()).not.toBeNull();
});

describe('the text box', () => {
  const box = () => page.getByRole('textbox', { name: 'Your text' });

  it('a typed sentence is one undo step; a visit without typing is none', async () => {
    await userEvent.click(box());
    await userEvent.click(page.getByText('Lettering'));
    expect(canUndo()).toBe(false);
    await userEvent.click(box());
    await userEvent.keyboard('{End}! We went to the sea.{Enter}Day one');
    expect(title().text).toBe('Summer trip! We went to the sea.\nDay one');
    act(() => undo());
    expect([title().text, canUndo()]).toEqual(['Summer trip', false]);
  });

  it('two visits are two undo steps', async () => {
    await userEvent.click(box());
    await userEvent.keyboard('{End} 2026');
    await userEvent.click(page.getByText('Lettering'));
    await userEvent.click(box());
    await userEvent.keyboard('{End}!');
    act(() => undo());
    expect(title().text).toBe('Summer trip 2026');
    act(() => undo());
    expect([title().text, canUndo()]).toEqual(['Summer trip', false]);
  });
});

/** Moves a range input through the values within one press, as a drag would. */
function dragThrough(range: HTMLInputElement, values: number[]) {
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    range.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    for (const value of values) {
      setValue.call(range, String(value));
      range.dispatchEvent(new Event('input', { bubbles: true }));
    }
    range.dispatchEvent(new PointerEvent('pointerup', { bubbles: true }));
  });
}

describe('gestures', () => {
  const control = (name: string) => page.getByLabelText(name, { exact: true }).element() as HTMLInputElement;
  it.each([
    ['a drag of the Size slider through many values', () => dragThrough(page.getByRole('slider', { name: 'Size' }).element() as HTMLInputElement, [0.05, 0.08, 0.11, 0.14, 0.2]), () => title().style.size],
    [
      'three colours chosen in one opening of the picker',
      async () => {
        act(() => control('Text colour').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })));
        for (const c of ['#ff0000', '#00ff00', '#123456']) await userEvent.fill(control('Text colour'), c);
      },
      () => title().style.color,
    ],
    [
      'a visit to the text box with many keystrokes',
      async () => {
        await userEvent.click(page.getByRole('textbox', { name: 'Your text' }));
        await userEvent.keyboard('{End} by the sea');
      },
      () => title().text,
    ],
  ])('%s is exactly one undo step', async (_, gesture, read) => {
    const before = read();
    await gesture();
    expect(read()).not.toEqual(before);
    act(() => undo());
    expect([read(), canUndo()]).toEqual([before, false]);
  });
});

it('the role changes nothing but the role', async () => {
  const before = title();
  await userEvent.click(page.getByRole('button', { name: 'Subtitle', exact: true }));
  expect(title()).toEqual({ ...before, role: 'caption' });
  expect(title().style).toBe(before.style);
});

it('offers the 26 fonts in order, each in its own face; a choice is one undo step', async () => {
  const list = page.getByRole('combobox', { name: 'Font' }).element() as HTMLSelectElement;
  const options = [...list.options];
  expect(options.map((o) => o.value)).toEqual([...fontFamilies]);
  expect(options.map((o) => o.style.fontFamily.replace(/["']/g, ''))).toEqual([...fontFamilies]);
  await userEvent.selectOptions(list, 'Georgia');
  expect([title().style.font, list.style.fontFamily.replace(/["']/g, '')]).toEqual(['Georgia', 'Georgia']);
  act(() => undo());
  expect([title().style.font, canUndo()]).toEqual(['Segoe UI', false]);
});

it.each([
  ['Shows for (seconds)', '0.1', { duration: 0.3 }],
  ['Shows for (seconds)', '12.5', { duration: 12.5 }],
  ['Starts at (seconds)', '-4', { start: 0 }],
])('%s: typing %s stores %o', async (label, typed, expected) => {
  const field = page.getByRole('spinbutton', { name: label });
  await userEvent.fill(field, typed);
  await userEvent.keyboard('{Enter}');
  expect(title()).toMatchObject(expected);
  expect(editorStore.canUndo()).toBe(true);
});
