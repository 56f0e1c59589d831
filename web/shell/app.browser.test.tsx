import { confirmations, hostVersion, mountApp, openDialog, region, settle, shell, unmountApp } from './testing/app-harness';
import { page, userEvent } from 'vitest/browser';
import { afterEach, beforeEach, expect, test } from 'vitest';
import { editorStore } from '../model/store';
import { newMainClip, newProject, type Project } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { newMovieQuestion, openProjectQuestion } from './project-commands';
import { dropHint } from '../timeline/gestures';

const { canUndo, commit, getState, loadProject, setState, undo } = editorStore;

const footer = () => document.querySelector('footer')!;
const summary = () => page.getByTestId('movie-summary').element().textContent;

beforeEach(async () => {
  await page.viewport(1480, 920);
  loadProject(newProject());
  confirmations.asked.length = 0;
  shell.calls.length = 0;
});
afterEach(() => unmountApp());

test('FFmpeg missing: the footer shows the host’s message', async () => {
  const missing = 'FFmpeg was not found (looked beside the program and on PATH). Reinstall Tesselon.';
  shell.handle('tools_info', () => {
    throw new Error(missing);
  });
  await mountApp();
  expect(footer().lastElementChild!.textContent).toBe(missing);
});

test('the wide layout: header, three columns, 300 px timeline, 24 px footer with the version', async () => {
  shell.handle('tools_info', () => ({ ffmpeg: '/usr/bin/ffmpeg', version: hostVersion, encoders: [], cache: '/work', videos: '/v' }));
  await mountApp();
  expect(openDialog()).toBe('welcome');
  const header = document.querySelector('header')!.getBoundingClientRect();
  const sizes = (name: string) => {
    const r = region(name);
    return [r.width, r.height];
  };
  const body = 920 - header.height - 24;
  expect([sizes('library'), sizes('inspector'), sizes('timeline'), sizes('preview')]).toEqual([
    [340, body],
    [320, body],
    [1480 - 660, 300],
    [1480 - 660, body - 300],
  ]);
  expect(footer().getBoundingClientRect().height).toBe(24);
  expect(footer().textContent).toBe('Hover over anything to see what it does. Press F1 for help.ffmpeg version 5.1.6-0+deb12u1');
  expect(summary()).toBe('My movie · 3840×2160 · 30 fps');
  expect(document.querySelector('[data-tour="preview"]')).toBe(document.querySelector('[data-region="preview"]'));
  expect(document.querySelector('[data-tour="export"]')!.textContent).toBe('⬇ Export');
});

test('a long movie name is cut; Help and Export stay whole; the footer hint gives way to the version', async () => {
  await page.viewport(1100, 680);
  loadProject(newProject('A very long movie name '.repeat(12)));
  setState({ hint: 'Hint: '.repeat(80) });
  await mountApp();
  const whole = (text: string) => {
    const el = page.getByText(text, { exact: true }).element() as HTMLElement;
    return el.scrollWidth <= el.clientWidth && el.getBoundingClientRect().height < 40;
  };
  expect([whole('? Help'), whole('⬇ Export')]).toEqual([true, true]);
  const cut = page.getByTestId('movie-summary').element();
  expect(cut.scrollWidth).toBeGreaterThan(cut.clientWidth);
  const version = footer().lastElementChild!;
  expect(version.scrollWidth).toBe(version.clientWidth);
  setState({ hint: '' });
});

test('strict mode still subscribes to drops once; a drop on an empty movie closes Welcome and places the files', async () => {
  await mountApp();
  await settle(50);
  expect(shell.listenerCount('drag-drop')).toBe(1);
  shell.emit('drag-enter', { paths: ['/v/a.mp4'], position: { x: 5, y: 5 } });
  await expect.poll(() => page.getByText('Drop to add to your movie').query()).not.toBeNull();
  shell.emit('drag-drop', { paths: ['/v/a.mp4', '/v/b.mp4', '/v/c.mp4'], position: { x: 5, y: 5 } });
  await expect.poll(() => getState().project.main.length).toBe(3);
  expect(page.getByText('Drop to add to your movie').query()).toBeNull();
  expect(openDialog()).toBe('');
  expect(shell.callsOf('probe')).toHaveLength(3);
});

test('a drop on a movie with clips only adds the files; an open Help stays open', async () => {
  const clipMedia = fakeMedia('video', 5);
  loadProject({ ...newProject(), media: [clipMedia], main: [newMainClip(clipMedia)] });
  await mountApp();
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
  await userEvent.click(page.getByText('? Help'));
  shell.emit('drag-drop', { paths: ['/v/d.mp4', '/v/e.mp4'], position: { x: 5, y: 5 } });
  await expect.poll(() => getState().project.media.length).toBe(3);
  await settle(20);
  expect([getState().project.main.length, openDialog()]).toEqual([1, 'help']);
});

test('dragging over and away shows, then hides, the overlay and imports nothing', async () => {
  await mountApp();
  shell.emit('drag-enter', { paths: ['/v/a.mp4'], position: { x: 5, y: 5 } });
  shell.emit('drag-over', { position: { x: 9, y: 9 } });
  await expect.poll(() => page.getByText('Drop to add to your movie').query()).not.toBeNull();
  shell.emit('drag-leave', {});
  await expect.poll(() => page.getByText('Drop to add to your movie').query()).toBeNull();
  expect([shell.callsOf('probe'), openDialog()]).toEqual([[], 'welcome']);
});

function editedProject(): Project {
  loadProject({ ...newProject(), name: 'Trip' }, '/home/me/trip.tesselon');
  commit((p) => ({ ...p, name: 'Trip, cut' }));
  return getState().project;
}

test.each([
  ['New', newMovieQuestion, 'plugin:dialog|save'],
  ['Open', openProjectQuestion, 'plugin:dialog|open'],
])('%s after an edit asks; declining keeps the edit, the path and the history', async (button, question) => {
  const edited = editedProject();
  await mountApp();
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
  confirmations.answer = false;
  await userEvent.click(page.getByText(button, { exact: true }));
  await settle(20);
  expect(confirmations.asked).toEqual([question]);
  expect(getState()).toMatchObject({ project: edited, filePath: '/home/me/trip.tesselon', dirty: true });
  expect(shell.callsOf('plugin:dialog|open')).toEqual([]);
  undo();
  expect(getState().project.name).toBe('Trip');
});

test('New with nothing unsaved asks nothing; after an edit, confirming starts afresh', async () => {
  await mountApp();
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
  await userEvent.click(page.getByText('New', { exact: true }));
  await settle(20);
  expect(confirmations.asked).toEqual([]);
  editedProject();
  confirmations.answer = true;
  await userEvent.click(page.getByText('New', { exact: true }));
  await expect.poll(() => getState().project.name).toBe('My movie');
  expect([getState().filePath, getState().dirty, canUndo()]).toEqual([null, false, false]);
  confirmations.answer = false;
});

test('saving: the button’s dot goes and the summary ends with the saved path; a vanished selection is cleared', async () => {
  shell.handle('plugin:dialog|save', () => '/home/me/Holiday.tesselon');
  const clipMedia = fakeMedia('video', 5);
  const clip = newMainClip(clipMedia);
  loadProject({ ...newProject(), media: [clipMedia] });
  await mountApp();
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
  commit((p) => ({ ...p, main: [clip] }));
  setState({ selection: { kind: 'main', id: clip.id } });
  await expect.poll(() => page.getByText('Save •').query()).not.toBeNull();
  undo();
  await expect.poll(() => getState().selection).toBeNull();
  await userEvent.click(page.getByText('Save •'));
  await expect.poll(summary).toBe('My movie · 3840×2160 · 30 fps · /home/me/Holiday.tesselon');
  expect(page.getByText('Save', { exact: true }).query()).not.toBeNull();
  shell.handle('plugin:dialog|save', () => null);
});

test('resting on Export: the hint in the footer, then the tooltip with its keys; leaving restores the default line', async () => {
  await mountApp();
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
  await userEvent.hover(page.getByText('⬇ Export'));
  expect(footer().firstElementChild!.textContent).toBe(
    'Export your movie: Make the finished video file: YouTube 4K, Shorts, Instagram, TikTok, master files and more. Several at once if you like.',
  );
  await expect.poll(() => document.querySelector('[role="tooltip"] kbd')?.textContent).toBe('Ctrl+E');
  await userEvent.unhover(page.getByText('⬇ Export'));
  expect(footer().firstElementChild!.textContent).toBe('Hover over anything to see what it does. Press F1 for help.');
});

test('a library drag keeps its own hint in the footer while the pointer crosses other controls', async () => {
  const photo = fakeMedia('image', 0, 'photo');
  loadProject({ ...newProject(), media: [photo] });
  await mountApp();
  await userEvent.click(page.getByRole('button', { name: 'Close' }));
  const tile = document.querySelector<HTMLElement>('[data-media-tile="photo"]')!.getBoundingClientRect();
  const at = (type: string, x: number, y: number, target: EventTarget = window) =>
    target.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, pointerId: 1, button: 0, bubbles: true }));
  at('pointerdown', tile.left + 10, tile.top + 10, document.querySelector('[data-media-tile="photo"]')!);
  at('pointermove', tile.left + 60, tile.top + 60);
  await userEvent.hover(page.getByText('⬇ Export'));
  expect(getState().hint).toMatch(/^Export your movie/);
  await expect.poll(() => footer().firstElementChild!.textContent).toBe(dropHint);
  at('pointerup', 5, 5);
  await expect.poll(() => footer().firstElementChild!.textContent).toMatch(/^Export your movie/);
});

