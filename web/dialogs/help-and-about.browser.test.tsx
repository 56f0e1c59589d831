import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { page, userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it } from 'vitest';
import '../styles.css';
import { createFakeShell } from '../bridge/testing/fake-shell';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let versionAnswer: () => Promise<string> = async () => '0.3.0';
const shell = createFakeShell({
  tools_info: () => ({ ffmpeg: '/usr/bin/ffmpeg', version: 'ffmpeg version 5.1.8-0+deb12u1 Copyright (c) 2000-2025', encoders: [], cache: '/c', videos: '' }),
  open_url: () => null,
  'plugin:app|version': () => versionAnswer(),
});
window.__TESSELON__ = shell.bridge;
const { HelpDialog } = await import('./help-dialog');
const { MakerButton } = await import('./brand');
const { showAbout } = await import('./about-box');
const { startUpdateCheck } = await import('../updates/start-update-check');
const { ffmpegSourceUrl } = await import('../settings');

const host = document.body.appendChild(document.createElement('div'));
const root = createRoot(host);
const events: string[] = [];
const renderHelp = () =>
  act(() => root.render(<HelpDialog onClose={() => events.push('close')} onTour={() => events.push('tour')} />));
const buttonNamed = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === name)!;
const about = () => document.querySelectorAll('.hv-about-back');

afterEach(async () => {
  about().forEach((box) => box.remove());
  act(() => root.render(null));
  events.length = 0;
  shell.calls.length = 0;
  versionAnswer = async () => '0.3.0';
  await page.viewport(1200, 800);
});

describe('the help dialog', () => {
  it('shows the 14 shortcuts in table order, row by row in two columns of seven lines', () => {
    renderHelp();
    const entries = [...host.querySelectorAll('[data-testid="shortcuts"] > div')];
    expect(entries.map((e) => `${e.querySelector('kbd')!.textContent} = ${e.querySelector('span')!.textContent}`)).toEqual([
      'Space = Play / pause',
      '← / → = Step one frame (Shift: one second)',
      'Home / End = Jump to start / end',
      'S = Split clip at the playhead',
      'Delete = Remove selected clip',
      'Ctrl+D = Duplicate selected clip',
      'T = Add a title at the playhead',
      'Ctrl+Z / Ctrl+Y = Undo / redo',
      'Ctrl+I = Add files',
      'Ctrl+S = Save project',
      'Ctrl+O = Open project',
      'Ctrl+E = Export',
      'Ctrl+scroll = Zoom the timeline',
      'Esc = Deselect',
    ]);
    const boxes = entries.map((e) => e.getBoundingClientRect());
    expect(new Set(boxes.map((b) => Math.round(b.left))).size).toBe(2);
    expect(new Set(boxes.map((b) => Math.round(b.top))).size).toBe(7);
    expect(boxes[1].top).toBe(boxes[0].top); // "Space" pairs with "← / →"
  });

  it('mounts one "Updates" card per opening', async () => {
    const checker = startUpdateCheck()!;
    renderHelp();
    act(() => root.render(null));
    renderHelp();
    renderHelp();
    expect(document.querySelectorAll('.hvu-card')).toHaveLength(1);
    expect(document.querySelector('.hvu-card p')!.textContent).toBe('Tesselon 0.3.0. Updates are checked once a day.');
    act(() => root.render(null));
    expect(document.querySelectorAll('.hvu-card')).toHaveLength(0);
    checker.stop();
  });

  it('names the FFmpeg the host found, and its button opens the source page', async () => {
    renderHelp();
    await expect.poll(() => host.textContent).toContain(
      'Tesselon exports with FFmpeg 5.1.8-0+deb12u1 (ffmpeg.org), a separate program that Tesselon finds on this system at /usr/bin/ffmpeg and starts for each job',
    );
    act(() => buttonNamed('FFmpeg Source Code').click());
    await expect.poll(() => shell.callsOf('open_url')).toEqual([{ url: ffmpegSourceUrl }]);
  });

  it('"Take the guided tour again" closes the dialog, then starts the tour', () => {
    renderHelp();
    act(() => buttonNamed('🧭 Take the guided tour again').click());
    expect(events).toEqual(['close', 'tour']);
  });
});

describe('the about box', () => {
  it('opens once for two quick clicks, over the help dialog, and Escape hands the focus back', async () => {
    let answer: (v: string) => void = () => undefined;
    versionAnswer = () => new Promise((resolve) => (answer = resolve));
    renderHelp();
    const maker = host.querySelector<HTMLButtonElement>('button[aria-label="About Tesselon, By Halvenmark"]')!;
    expect(maker.title).toBe('About Tesselon · Halvenmark');
    maker.focus();
    maker.click();
    maker.click();
    answer('0.3.0');
    await expect.poll(() => about().length).toBe(1);
    await new Promise((r) => setTimeout(r, 50));
    expect(about()).toHaveLength(1);
    const box = document.querySelector('.hv-about')!;
    expect(box.querySelector('h2')!.textContent).toBe('Tesselonby Halvenmark');
    expect(box.querySelector('.hv-ab-ver')!.textContent).toBe('Version 0.3.0');
    expect([...box.querySelectorAll('li')].map((li) => li.textContent)).toHaveLength(9);
    expect(box.querySelector('.hv-ab-co')!.textContent).toBe('A product of Halvenmark · halvenmark.example · support@halvenmark.example');
    expect(document.activeElement!.textContent).toBe('Close');
    expect(getComputedStyle(document.querySelector('.hv-about-back')!).zIndex).toBe('2147483000');

    await userEvent.keyboard('{Escape}');
    expect(about()).toHaveLength(0);
    expect(document.activeElement).toBe(maker);
    expect(host.querySelector('h2')!.textContent).toBe('Help and shortcuts');
  });

  it('keeps the keyboard: the focus stays inside and no key reaches the editor\'s shortcuts', async () => {
    const heard: string[] = [];
    const shortcuts = (event: KeyboardEvent) => heard.push(event.key);
    window.addEventListener('keydown', shortcuts);
    document.addEventListener('keydown', shortcuts);
    await showAbout({ app: 'Tesselon', version: '0.3.0' });
    await userEvent.keyboard('{Delete}s{Control>}z{/Control}{F1}');
    await userEvent.keyboard('{Tab}{Tab}{Shift>}{Tab}{/Shift}');
    expect(document.activeElement!.textContent).toBe('Close');
    await userEvent.keyboard('{Escape}');
    expect(about()).toHaveLength(0);
    expect(heard).toEqual([]);
    await userEvent.keyboard('s');
    expect(heard).toEqual(['s', 's']);
    window.removeEventListener('keydown', shortcuts);
    document.removeEventListener('keydown', shortcuts);
  });

  it('writes names as text, closes on the margin but not inside, and shows no version outside the shell', async () => {
    versionAnswer = () => Promise.reject(new Error('Command plugin:app|version not allowed by ACL'));
    await showAbout({ app: 'A <b>bold</b> & co' });
    const box = document.querySelector('.hv-about')!;
    expect(box.querySelector('h2')!.firstChild!.textContent).toBe('A <b>bold</b> & co');
    expect(box.querySelector('h2 b')).toBeNull();
    expect(box.querySelector('.hv-ab-ver')).toBeNull();
    await userEvent.click(box.querySelector('h3')!);
    expect(about()).toHaveLength(1);
    const back = document.querySelector<HTMLElement>('.hv-about-back')!;
    back.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(about()).toHaveLength(0);
  });

  it.each([
    [1200, 3],
    [520, 2],
    [360, 1],
  ])('%i px wide: the values in %i column(s)', async (width, columns) => {
    await page.viewport(width, 800);
    await showAbout({ app: 'Tesselon', version: '0.3.0' });
    const lefts = [...document.querySelectorAll('.hv-about li')].map((li) => Math.round(li.getBoundingClientRect().left));
    expect(new Set(lefts).size).toBe(columns);
  });
});

it('the maker button in a plain render', () => {
  act(() => root.render(<MakerButton />));
  expect(host.textContent).toBe('By Halvenmark');
});
