import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, installFakeShell } from '../bridge/testing/fake-shell';

const cache = '/home/me/.local/share/tesselon';
const autosave = `${cache}/autosave.tesselon`;
const kept = `${cache}/previous-autosave.tesselon`;
const files = new Map<string, string>();
const shell = createFakeShell({
  tools_info: () => ({ ffmpeg: '/usr/bin/ffmpeg', version: '5.1', encoders: [], cache, videos: '' }),
  write_text: ({ path, text }) => void files.set(path as string, text as string),
  read_text: ({ path }) => files.get(path as string) ?? Promise.reject(new Error('No such file or directory (os error 2)')),
  exists: ({ path }) => files.has(path as string),
  'plugin:dialog|save': () => '/home/me/New trip.tesselon',
});
installFakeShell(shell);
const { projectToJson } = await import('../model/project-file');
const { newProject, newTextItem } = await import('../model/project');

const work = (name: string) => projectToJson({ ...newProject(name), texts: [newTextItem(0, name)] });

/** A fresh page: the modules that keep per-run state are loaded anew. */
async function startRun() {
  vi.resetModules();
  vi.useFakeTimers();
  const store = (await import('../model/store')).createEditorStore();
  const projectFiles = await import('./project-files');
  const previous = await import('./previous-autosave');
  const { reprepareMissing } = await import('../media/preparation');
  const edit = async (name: string) => {
    store.commit((p) => ({ ...p, name, texts: [newTextItem(0, name)] }));
    projectFiles.scheduleAutosave(store);
    await vi.advanceTimersByTimeAsync(3000);
  };
  return {
    ...previous,
    getState: store.getState,
    openProject: (path?: string) => projectFiles.openProject(store, reprepareMissing, path),
    saveProject: () => projectFiles.saveProject(store),
    edit,
  };
}

beforeEach(() => {
  files.clear();
  vi.useRealTimers();
});

describe('the last run\'s autosave', () => {
  it('is kept aside at start, survives this run\'s first autosave, and carries on without a file path', async () => {
    files.set(autosave, work('Last summer'));
    const run = await startRun();
    expect(await run.keepPreviousAutosave()).toBe(kept);
    await run.edit('Something new');
    expect(JSON.parse(files.get(autosave)!).name).toBe('Something new');
    expect(JSON.parse(files.get(kept)!).name).toBe('Last summer');

    await run.openProject(kept);
    expect(run.getState().project.name).toBe('Last summer');
    expect(run.getState().filePath).toBeNull();
  });

  it('an autosave written before anyone asked still keeps the last run\'s work first', async () => {
    files.set(autosave, work('Last summer'));
    const run = await startRun();
    await run.edit('Something new');
    expect(await run.keepPreviousAutosave()).toBe(kept);
    expect(JSON.parse(files.get(kept)!).name).toBe('Last summer');
  });

  it.each([
    ['no autosave file', undefined],
    ['an empty project', projectToJson(newProject())],
    ['an emptied file', ''],
    ['not a project', '{"hello":1}'],
  ])('%s: nothing to carry on with', async (_name, text) => {
    if (text !== undefined) files.set(autosave, text);
    const run = await startRun();
    expect(await run.keepPreviousAutosave()).toBeNull();
  });

  it('a restart without edits offers the same work again', async () => {
    files.set(autosave, work('Last summer'));
    await (await startRun()).keepPreviousAutosave();
    expect(await (await startRun()).keepPreviousAutosave()).toBe(kept);
  });

  it.each([
    ['before this run autosaved', false, null],
    ['after this run autosaved', true, 'Something new'],
  ])('starting something else and saving it drops the kept work (%s)', async (_name, editFirst, offeredNext) => {
    files.set(autosave, work('Last summer'));
    const run = await startRun();
    expect(await run.keepPreviousAutosave()).toBe(kept);
    if (editFirst) await run.edit('Something new');
    await run.saveProject();
    await vi.waitFor(async () => expect(await run.keepPreviousAutosave()).toBeNull());
    expect(files.get(kept)).toBe('');

    const next = await startRun();
    const offered = await next.keepPreviousAutosave();
    expect(offered && JSON.parse(files.get(offered)!).name).toBe(offeredNext);
  });
});
