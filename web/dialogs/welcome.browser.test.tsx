import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { page } from 'vitest/browser';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import '../styles.css';
import { createFakeShell } from '../bridge/testing/fake-shell';
import { newProject, newTextItem } from '../model/project';
import { projectToJson } from '../model/project-file';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const cache = '/home/me/.local/share/tesselon';
const files = new Map<string, string>();
const shell = createFakeShell({
  tools_info: () => ({ ffmpeg: '/usr/bin/ffmpeg', version: 'ffmpeg version 5.1.8', encoders: [], cache, videos: '' }),
  exists: ({ path }) => files.has(path as string),
  read_text: ({ path }) => files.get(path as string) ?? Promise.reject(new Error('No such file or directory (os error 2)')),
  write_text: ({ path, text }) => void files.set(path as string, text as string),
  'plugin:dialog|open': () => null,
});
window.__TESSELON__ = shell.bridge;

const host = document.body.appendChild(document.createElement('div'));
const root = createRoot(host);

// The kept autosave is looked for once per page life, so this page starts with one; the first
// start without one has a page of its own (welcome-first-start.browser.test.tsx).
files.set(`${cache}/autosave.tesselon`, projectToJson({ ...newProject('Last summer'), texts: [newTextItem(0, 'Hello')] }));
const { WelcomeDialog } = await import('./welcome-dialog');
const { editorStore: store } = await import('../model/store');

async function mountWelcome() {
  const events: string[] = [];
  await act(async () =>
    root.render(<WelcomeDialog onClose={() => events.push('close')} onTour={() => events.push('tour')} />),
  );
  return { events };
}

const button = (name: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.includes(name));

beforeEach(() => {
  shell.calls.length = 0;
});
afterEach(async () => {
  act(() => root.render(null));
  await page.viewport(1200, 800);
});

describe('the welcome dialog', () => {
  it('with the last run\'s autosave: "Carry on" closes first, then loads it without a file path', async () => {
    const { events } = await mountWelcome();
    await expect.poll(() => button('↺ Carry on')).toBeDefined();
    expect(button('↺ Carry on')!.textContent).toBe('↺ Carry on where I left off last time');
    act(() => button('↺ Carry on')!.click());
    expect(events).toEqual(['close']);
    await expect.poll(() => store.getState().project.name).toBe('Last summer');
    expect(store.getState().filePath).toBeNull();
    expect(shell.callsOf('read_text').at(-1)).toEqual({ path: `${cache}/previous-autosave.tesselon` });
  });

  it.each([
    ['Show me around', ['close', 'tour']],
    ['Start from templates', ['close']],
  ])('"%s" leaves the root with %j', async (choice, expected) => {
    const { events } = await mountWelcome();
    const before = store.getState();
    act(() => button(choice)!.click());
    expect(events).toEqual(expected);
    expect(store.getState()).toBe(before);
  });

  it.each([
    [1200, 'on the left', 2],
    [650, 'at the bottom', 2],
    [600, 'at the bottom', 1],
  ])('%i px wide: templates %s, %i column(s)', async (width, where, columns) => {
    await page.viewport(width, 800);
    await mountWelcome();
    expect(button('Start from templates')!.textContent).toContain(`Use the Backdrops, Titles and Music tabs ${where}.`);
    const cards = [...host.querySelectorAll('.grid button')].map((b) => b.getBoundingClientRect().left);
    expect(new Set(cards).size).toBe(columns);
  });
});
