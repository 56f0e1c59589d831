import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, installFakeShell } from '../bridge/testing/fake-shell';
import type { Toast } from '../model/toasts';

const files = new Map<string, string>();
const shell = createFakeShell({
  tools_info: () => ({ ffmpeg: '/usr/bin/ffmpeg', version: '5.1', encoders: ['libx264'], cache: '/home/me/.local/share/tesselon', videos: '' }),
  write_text: ({ path, text }) => {
    if ((path as string).startsWith('/readonly/')) throw new Error('Permission denied (os error 13)');
    files.set(path as string, text as string);
    return null;
  },
  read_text: ({ path }) => {
    const text = files.get(path as string);
    if (text === undefined) throw new Error('No such file or directory (os error 2)');
    return text;
  },
  exists: ({ path }) => files.has(path as string),
  run_ffmpeg: ({ args }) => {
    const list = args as string[];
    files.set(list[list.length - 1], 'made');
    return null;
  },
});
installFakeShell(shell);
const store = (await import('../model/store')).createEditorStore();
const { getState, loadProject, commit, setState } = store;
const { newProject, newTextItem } = await import('../model/project');
const { fakeMedia } = await import('../model/test-fixtures');
const { onToasts } = await import('../model/toasts');
const { projectToJson } = await import('../model/project-file');
const { autosavePath, openProject: openWith, saveProject, scheduleAutosave } = await import('./project-files');
const { reprepareMissing } = await import('../media/preparation');
const openProject = (on: typeof store, path?: string) => openWith(on, reprepareMissing, path);

// Every toast shown, once each, in order.
let toasts: Toast[] = [];
const seen = new Set<number>();
onToasts((list) => list.forEach((t) => !seen.has(t.id) && (seen.add(t.id), toasts.push(t))));
const saveAnswers: unknown[] = [];
const openAnswers: unknown[] = [];
shell.handle('plugin:dialog|save', () => saveAnswers.shift() ?? null);
shell.handle('plugin:dialog|open', () => openAnswers.shift() ?? null);
const messages = () => toasts.map((t) => `${t.kind}: ${t.text}`);
const rename = (name: string) => commit((p) => ({ ...p, name }));

beforeEach(() => {
  files.clear();
  shell.calls.length = 0;
  toasts = [];
  loadProject(newProject());
});

describe('saveProject', () => {
  it('asks once, then saves in place; save as always asks', async () => {
    rename('Trip');
    saveAnswers.push('/home/me/Trip.tesselon');
    await saveProject(store);
    expect(getState()).toMatchObject({ filePath: '/home/me/Trip.tesselon', dirty: false });
    expect(files.get('/home/me/Trip.tesselon')).toBe(projectToJson(getState().project));
    rename('Trip 2');
    await saveProject(store);
    expect(shell.callsOf('plugin:dialog|save')).toEqual([
      { title: 'Save project', defaultPath: 'Trip.tesselon', filters: [{ name: 'Tesselon project', extensions: ['tesselon'] }] },
    ]);
    expect(JSON.parse(files.get('/home/me/Trip.tesselon')!).name).toBe('Trip 2');
    saveAnswers.push('/home/me/Copy.tesselon');
    await saveProject(store, true);
    expect(shell.callsOf('plugin:dialog|save')).toHaveLength(2);
    expect(getState().filePath).toBe('/home/me/Copy.tesselon');
    expect(messages()).toEqual(['ok: Saved Trip.tesselon', 'ok: Saved Trip.tesselon', 'ok: Saved Copy.tesselon']);
  });

  it('does nothing when the dialog is cancelled', async () => {
    rename('Trip');
    await saveProject(store);
    expect([files.size, getState().dirty, toasts.length]).toEqual([0, true, 0]);
  });

  it('keeps the file path and unsaved flag after a failed write and says why', async () => {
    setState({ filePath: '/readonly/Trip.tesselon' });
    rename('Trip');
    await saveProject(store);
    expect(getState()).toMatchObject({ filePath: '/readonly/Trip.tesselon', dirty: true });
    saveAnswers.push('/readonly/New.tesselon');
    await saveProject(store, true);
    expect(getState()).toMatchObject({ filePath: '/readonly/Trip.tesselon', dirty: true });
    expect(messages()).toEqual([
      'bad: Could not save Trip.tesselon: Permission denied (os error 13)',
      'bad: Could not save New.tesselon: Permission denied (os error 13)',
    ]);
  });
});

describe('openProject', () => {
  it.each([
    ['version as text', '{"version":"1","main":[]}'],
    ['no main', '{"version":1}'],
    ['not JSON', 'hello'],
    ['a clip list that is no list', '{"version":1,"main":[],"media":{}}'],
  ])('refuses a file with %s and keeps the current project', async (_name, text) => {
    rename('Current');
    const before = getState();
    files.set('/p/bad.tesselon', text);
    await openProject(store, '/p/bad.tesselon');
    expect(getState()).toBe(before);
    expect(messages()).toEqual(['bad: That file is not a Tesselon project.']);
  });

  it('opens a minimal file with the defaults and a missing file with the message', async () => {
    files.set('/p/min.tesselon', '{"version":1,"main":[]}');
    openAnswers.push('/p/min.tesselon');
    await openProject(store);
    expect(getState()).toMatchObject({ project: newProject(), filePath: '/p/min.tesselon', dirty: false });
    await openProject(store, '/p/gone.tesselon');
    expect(messages()).toEqual(['bad: That file is not a Tesselon project.']);
    openAnswers.push(null);
    await openProject(store);
    expect(toasts).toHaveLength(1);
  });

  it('opens the autosave without a file path, so the next save asks', async () => {
    const path = await autosavePath();
    expect(path).toBe('/home/me/.local/share/tesselon/autosave.tesselon');
    files.set(path, projectToJson({ ...newProject('Left off'), texts: [newTextItem(0, 'Hi')] }));
    await openProject(store, path);
    expect(getState()).toMatchObject({ filePath: null, dirty: false, project: { name: 'Left off' } });
    saveAnswers.push(null);
    await saveProject(store);
    expect(shell.callsOf('plugin:dialog|save')).toHaveLength(1);
  });

  it('prepares again the media whose derived files have gone', async () => {
    const work = '/home/me/.local/share/tesselon';
    const kept = { ...fakeMedia('video', 5, 'mediakept01'), proxy: `${work}/mediakept01_proxy.mp4` };
    const lost = { ...fakeMedia('video', 5, 'medialost01'), proxy: `${work}/medialost01_proxy.mp4`, hasAudio: false };
    files.set(kept.proxy, 'x');
    files.set('/p/a.tesselon', projectToJson({ ...newProject(), media: [kept, lost] }));
    await openProject(store, '/p/a.tesselon');
    expect(getState().project.media.map((m) => m.status)).toEqual(['ready', 'processing']);
    await vi.waitFor(() => expect(getState().project.media[1].status).toBe('ready'));
    expect(getState().project.media[1].proxy).toBe('/home/me/.local/share/tesselon/medialost01_proxy.mp4');
    expect(getState().dirty).toBe(false);
  });
});

describe('autosave', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());
  const autosaveWrites = () => shell.callsOf('write_text').filter((a) => String(a.path).endsWith('autosave.tesselon'));

  it('writes once, 3 s after the last of a burst of edits, and leaves path and flag alone', async () => {
    commit((p) => ({ ...p, media: [fakeMedia('audio', 30, 'media-song')] }));
    for (let i = 0; i < 10; i++) {
      rename(`Edit ${i}`);
      scheduleAutosave(store);
      if (i < 9) await vi.advanceTimersByTimeAsync(200);
    }
    await vi.advanceTimersByTimeAsync(2999);
    expect(autosaveWrites()).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(autosaveWrites()).toHaveLength(1);
    expect(JSON.parse(autosaveWrites()[0].text as string).name).toBe('Edit 9');
    expect(getState()).toMatchObject({ filePath: null, dirty: true });
  });

  it('skips an empty project and stays silent when the write fails', async () => {
    rename('Empty');
    scheduleAutosave(store);
    await vi.advanceTimersByTimeAsync(3000);
    expect(autosaveWrites()).toHaveLength(0);
    shell.handle('tools_info', () => ({ ffmpeg: '', version: '', encoders: [], cache: '/readonly', videos: '' }));
    commit((p) => ({ ...p, texts: [newTextItem(0, 'Hi')] }));
    scheduleAutosave(store);
    await vi.advanceTimersByTimeAsync(3000);
    expect(autosaveWrites()).toHaveLength(1);
    expect(toasts).toEqual([]);
  });
});
