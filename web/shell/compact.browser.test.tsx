import { mountApp, openDialog, settle, shell, unmountApp } from './testing/app-harness';
import { page, userEvent } from 'vitest/browser';
import { afterAll, beforeAll, beforeEach, expect, test } from 'vitest';
import { editorStore } from '../model/store';
import { newMainClip, newProject } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';

const { commit, getState, loadProject, setState } = editorStore;

const sheet = () => document.querySelector('[role="dialog"][aria-label]')?.getAttribute('aria-label') ?? null;
const nav = (label: string) => page.getByRole('button', { name: label, exact: true });
const pressed = () => [...document.querySelectorAll('nav button[aria-pressed="true"]')].map((b) => b.textContent);
const dot = () => page.getByTestId('edit-dot').query() !== null;
const clipMedia = fakeMedia('video', 5);
const clip = newMainClip(clipMedia);

beforeAll(async () => {
  await page.viewport(699, 800);
  await mountApp();
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
});
beforeEach(() => loadProject({ ...newProject(), media: [clipMedia], main: [clip] }));
afterAll(async () => {
  unmountApp();
  await page.viewport(1200, 800);
});

// A loaded machine's Chromium may hold back the media-query change of a test frame for longer than
// any wait: one more try starts again from the narrow window.
test('699 px shows the compact screen, 700 px the wide one, in the same page', { retry: 2 }, async () => {
  await page.viewport(699, 800);
  await expect.poll(() => document.querySelector('footer')).toBeNull();
  (window as { sameRoot?: Element }).sameRoot = document.querySelector('[data-dialog]')!;
  expect([document.querySelector('footer'), document.querySelector('nav[data-tour="library"]') !== null]).toEqual([null, true]);
  const timeline = document.querySelector('[data-region="timeline"]')!.getBoundingClientRect();
  expect(timeline.height).toBe(Math.round(800 * 0.36));
  await page.viewport(700, 800);
  await expect.poll(() => document.querySelector('footer') !== null).toBe(true);
  expect(document.querySelector('nav[data-tour="library"]')).toBeNull();
  await page.viewport(699, 500);
  await expect.poll(() => document.querySelector('footer')).toBeNull();
  expect(document.querySelector('[data-region="timeline"]')!.getBoundingClientRect().height).toBe(210);
  expect(document.querySelector('[data-dialog]')).toBe((window as { sameRoot?: Element }).sameRoot);
  await page.viewport(699, 800);
});

test('Files opens My Files; its switch shows Backdrops with Files still lit; Files again closes', async () => {
  await userEvent.click(nav('Files'));
  expect([sheet(), pressed()]).toEqual(['My Files', ['📁Files']]);
  await userEvent.click(page.getByRole('button', { name: 'Backdrops' }));
  expect([sheet(), pressed()]).toEqual(['Backdrops', ['📁Files']]);
  await userEvent.click(nav('Music'));
  expect([sheet(), pressed()]).toEqual(['Music', ['♫Music']]);
  await userEvent.click(nav('Files'));
  await userEvent.click(nav('Files'));
  expect([sheet(), pressed()]).toEqual([null, []]);
});

test('the Edit dot follows the selection while the Edit sheet is closed', async () => {
  expect(dot()).toBe(false);
  setState({ selection: { kind: 'main', id: clip.id } });
  await expect.poll(dot).toBe(true);
  await userEvent.click(nav('Edit'));
  expect([sheet(), dot()]).toEqual(['Edit', false]);
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
  expect([sheet(), dot()]).toEqual([null, true]);
  setState({ selection: null });
  await expect.poll(dot).toBe(false);
});

test('the menu: Save Project • while unsaved, closing before it saves; Help opens the dialog', async () => {
  shell.calls.length = 0;
  commit((p) => ({ ...p, name: 'Trip' }));
  await userEvent.click(page.getByRole('button', { name: 'More' }));
  expect([...document.querySelectorAll('[role="menuitem"]')].map((i) => i.textContent)).toEqual([
    'New Movie',
    'Open Project',
    'Save Project •',
    'Help',
  ]);
  await userEvent.click(nav('Quick Movie'));
  expect([sheet(), document.querySelector('[role="menu"]') !== null]).toEqual(['Quick Movie', true]);
  await userEvent.click(page.getByRole('menuitem', { name: 'Save Project •' }));
  expect(document.querySelector('[role="menu"]')).toBeNull();
  await settle(20);
  expect([shell.callsOf('plugin:dialog|save').length, sheet()]).toEqual([1, 'Quick Movie']);
  await userEvent.click(page.getByRole('button', { name: 'More' }));
  await userEvent.click(page.getByRole('menuitem', { name: 'Help' }));
  expect(openDialog()).toBe('help');
  expect(getState().dirty).toBe(true);
});
