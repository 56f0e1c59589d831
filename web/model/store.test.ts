import { describe, expect, test, vi } from 'vitest';
import { fakeMedia } from './test-fixtures';
import type { Media, Project } from './project';
import { newMainClip, newProject, newTextItem } from './project';
import { selectionExists } from './selection';
import type { EditorStore, ProjectChange } from './store';
import { createEditorStore, undoLimit } from './store';

const rename = (name: string): ProjectChange => (p) => ({ ...p, name });

function storeWithSpy() {
  const store = createEditorStore();
  const listener = vi.fn();
  store.subscribe(listener);
  return { store, listener };
}

describe('commit', () => {
  test('a change that returns its input makes no step, no notification and keeps dirty', () => {
    const { store, listener } = storeWithSpy();
    store.commit((p) => p);
    expect([store.canUndo(), store.canRedo(), store.getState().dirty, listener.mock.calls.length]).toEqual([false, false, false, 0]);
  });

  test('a real change is one undo step, sets dirty and notifies once', () => {
    const { store, listener } = storeWithSpy();
    const before = store.getState();
    store.commit(rename('A'));
    expect(store.getState()).toEqual({ ...before, project: { ...before.project, name: 'A' }, dirty: true });
    expect(listener).toHaveBeenCalledTimes(1);
    store.undo();
    expect(store.getState().project).toBe(before.project);
  });

  const stepKinds: [string, (store: EditorStore, name: string) => void][] = [
    ['commits', (store, name) => store.commit(rename(name))],
    [
      'gestures',
      (store, name) => {
        store.pushUndoSnapshot();
        store.update(rename(name));
      },
    ],
  ];
  test.each(stepKinds)(`after ${undoLimit + 1} %s only the last ${undoLimit} steps can be undone`, (_, step) => {
    const store = createEditorStore();
    for (let i = 1; i <= undoLimit + 1; i++) step(store, `v${i}`);
    let undos = 0;
    while (store.canUndo()) {
      store.undo();
      undos++;
    }
    expect(undos).toBe(undoLimit);
    expect(store.getState().project.name).toBe('v1');
  });
});

describe('undo and redo', () => {
  test('undo then redo walks the history; a new commit clears redo', () => {
    const store = createEditorStore();
    store.commit(rename('A'));
    store.commit(rename('B'));
    store.undo();
    expect(store.getState().project.name).toBe('A');
    store.redo();
    expect(store.getState().project.name).toBe('B');
    store.undo();
    store.commit(rename('C'));
    expect(store.canRedo()).toBe(false);
    store.undo();
    expect(store.getState().project.name).toBe('A');
  });

  test('undo then a gesture clears redo, and one undo takes back the whole gesture', () => {
    const store = createEditorStore();
    store.commit(rename('A'));
    store.commit(rename('B'));
    store.undo();
    store.pushUndoSnapshot();
    for (const name of ['A1', 'A12', 'A123']) store.update(rename(name));
    expect(store.canRedo()).toBe(false);
    expect(store.getState()).toMatchObject({ project: { name: 'A123' }, dirty: true });
    store.undo();
    expect(store.getState().project.name).toBe('A');
  });

  test('a snapshot taken back leaves the history as it was, unless another step came after it', () => {
    const store = createEditorStore();
    store.commit(rename('A'));
    store.commit(rename('B'));
    store.undo();
    const takeBack = store.pushUndoSnapshot();
    expect([store.canUndo(), store.canRedo()]).toEqual([true, false]);
    takeBack();
    store.redo();
    expect(store.getState().project.name).toBe('B');
    store.undo();
    expect(store.getState().project.name).toBe('A');

    const late = store.pushUndoSnapshot();
    store.commit(rename('C'));
    late();
    store.undo();
    store.undo();
    expect([store.getState().project.name, store.canUndo()]).toEqual(['A', true]);
  });

  test('undo and redo with empty stacks do nothing and notify no one', () => {
    const { store, listener } = storeWithSpy();
    const before = store.getState();
    store.undo();
    store.redo();
    expect(store.getState()).toBe(before);
    expect(listener).not.toHaveBeenCalled();
  });

  test('pushUndoSnapshot neither notifies nor sets dirty; update notifies even without a change', () => {
    const { store, listener } = storeWithSpy();
    store.pushUndoSnapshot();
    expect([listener.mock.calls.length, store.getState().dirty, store.canUndo()]).toEqual([0, false, true]);
    store.update((p) => p);
    expect([listener.mock.calls.length, store.getState().dirty]).toEqual([1, true]);
  });

  test('undo sets dirty even when it returns to the saved project', () => {
    const store = createEditorStore();
    store.commit(rename('A'));
    store.setState({ dirty: false });
    store.undo();
    expect(store.getState().dirty).toBe(true);
  });
});

describe('media overrides', () => {
  test('a video imported, edited twice, then prepared keeps its prepared files after two undos', () => {
    const store = createEditorStore();
    const video: Media = { ...fakeMedia('video', 20), status: 'processing' };
    const other = fakeMedia('image', 0, 'media-other');
    store.commit((p) => ({ ...p, media: [video, other], main: [newMainClip(video)] }));
    store.commit(rename('Edit 1'));
    store.commit(rename('Edit 2'));
    store.updateMedia(video.id, { status: 'ready', proxy: '/cache/p.mp4', thumb: '/cache/t.jpg' });
    expect(store.getState().dirty).toBe(true);

    store.undo();
    store.undo();
    const { project } = store.getState();
    expect(project.name).toBe('My movie');
    expect(project.media[0]).toEqual({ ...video, status: 'ready', proxy: '/cache/p.mp4', thumb: '/cache/t.jpg' });
    expect(project.media[1]).toBe(other);
    store.redo();
    expect(store.getState().project.media[0].status).toBe('ready');
  });

  test('undo leaves media the restored project does not hold alone, and touches nothing without overrides', () => {
    const { store, listener } = storeWithSpy();
    store.updateMedia('media-gone', { status: 'ready' });
    expect([store.mediaOverrides.get('media-gone'), listener.mock.calls.length]).toEqual([{ status: 'ready' }, 0]);
    const start = store.getState().project;
    store.commit(rename('A'));
    store.undo();
    expect(store.getState().project).toBe(start);
  });
});

test('loadProject clears history, selection, playhead, playback and dirty, keeps zoom, hint and overrides', () => {
  const store = createEditorStore();
  store.commit(rename('A'));
  store.undo();
  store.mediaOverrides.set('media-x', { status: 'ready' });
  store.setState({ selection: { kind: 'main', id: 'm1' }, time: 12, playing: true, zoom: 140, hint: 'Split', dirty: true });
  const loaded: Project = { ...newProject('Loaded') };
  store.loadProject(loaded, '/home/me/movie.tesselon');
  expect(store.getState()).toEqual({
    project: loaded, selection: null, time: 0, playing: false, zoom: 140, hint: 'Split', dragHint: '', filePath: '/home/me/movie.tesselon', dirty: false,
  });
  expect([store.canUndo(), store.canRedo(), store.mediaOverrides.size]).toEqual([false, false, 1]);
  store.loadProject(newProject());
  expect(store.getState().filePath).toBeNull();
});

test('setState changes dirty only when the patch names it', () => {
  const store = createEditorStore();
  store.commit(rename('A'));
  store.setState({ time: 3 });
  expect(store.getState().dirty).toBe(true);
  store.setState({ dirty: false });
  expect(store.getState()).toMatchObject({ time: 3, dirty: false });
});

describe('selectionExists', () => {
  const clip = newMainClip(fakeMedia('image'));
  const title = newTextItem(0, 'Hi');
  const project = { ...newProject(), main: [clip], texts: [title] };
  test.each([
    [null, false],
    [{ kind: 'main', id: clip.id }, true],
    [{ kind: 'text', id: title.id }, true],
    [{ kind: 'main', id: title.id }, false],
    [{ kind: 'overlay', id: clip.id }, false],
    [{ kind: 'audio', id: 'a1' }, false],
  ] as const)('%o is %s', (selection, exists) => {
    expect(selectionExists(project, selection)).toBe(exists);
  });
});

describe('the selection of an item that goes', () => {
  const clip = newMainClip(fakeMedia('image'));
  const title = newTextItem(0, 'Hi');
  const withBoth: Project = { ...newProject(), main: [clip], texts: [title] };
  const withoutTitle: ProjectChange = (p) => ({ ...p, texts: [] });

  // Every reader (the inspector among them) sees the selection and the project of one state: the
  // selection never names an item the project no longer holds, not even for one render.
  test.each<[string, (store: EditorStore) => void]>([
    ['a commit', (store) => store.commit(withoutTitle)],
    ['a gesture step', (store) => store.update(withoutTitle)],
    ['undo', (store) => {
      store.setState({ project: { ...withBoth, texts: [] }, selection: null });
      store.commit((p) => ({ ...p, texts: [title] }));
      store.setState({ selection: { kind: 'text', id: title.id } });
      store.undo();
    }],
    ['a selection set to an item that is not there', (store) => store.setState({ selection: { kind: 'overlay', id: 'gone' } })],
  ])('goes with it in %s', (_, act) => {
    const store = createEditorStore();
    store.setState({ project: withBoth, selection: { kind: 'text', id: title.id } });
    const seen: boolean[] = [];
    store.subscribe(() => {
      const { project, selection } = store.getState();
      seen.push(selection === null || selectionExists(project, selection));
    });
    act(store);
    expect(store.getState().selection).toBeNull();
    expect(seen.every(Boolean)).toBe(true);
  });

  test('an item that stays keeps its selection', () => {
    const store = createEditorStore();
    store.setState({ project: withBoth, selection: { kind: 'main', id: clip.id } });
    store.commit(withoutTitle);
    expect(store.getState().selection).toEqual({ kind: 'main', id: clip.id });
  });
});
