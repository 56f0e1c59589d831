import { describe, expect, test } from 'vitest';
import { newProject, newTextItem, type Project } from './project';
import { createEditorStore, type EditorStore } from './store';
import { beginLiveEdit } from './live-edit';

const start = { ...newProject(), texts: [{ ...newTextItem(0, 'A'), id: 't' }] };
const moveTo = (at: number) => (p: Project) => (p.texts[0].start === at ? p : { ...p, texts: [{ ...p.texts[0], start: at }] });

/** A store with the project loaded and one earlier step undone, so there is something to redo. */
function storeWithRedo(): EditorStore {
  const store = createEditorStore();
  store.loadProject(start);
  store.commit((p) => ({ ...p, name: 'Renamed' }));
  store.undo();
  store.setState({ dirty: false });
  return store;
}

/** Undoes everything; the number of steps and the start of the title at each. */
function undoAll(store: EditorStore): number[] {
  const starts: number[] = [];
  while (store.canUndo()) {
    store.undo();
    starts.push(store.getState().project.texts[0].start);
  }
  return starts;
}

describe('a live edit', () => {
  test.each([
    { name: 'many moves, finished', moves: [1, 2, 3, 4], finish: true, at: 4, steps: [0], dirty: true, redo: false },
    { name: 'many moves, left unfinished', moves: [1, 2, 3], finish: false, at: 3, steps: [0], dirty: true, redo: false },
    { name: 'moves that come back, finished', moves: [1, 2, 0], finish: true, at: 0, steps: [], dirty: false, redo: true },
    { name: 'only changes that change nothing', moves: [0, 0], finish: true, at: 0, steps: [], dirty: false, redo: true },
  ])('$name', ({ moves, finish, at, steps, dirty, redo }) => {
    const store = storeWithRedo();
    const edit = beginLiveEdit(store);
    for (const move of moves) edit.apply(moveTo(move));
    if (finish) edit.finish();
    expect([store.getState().project.texts[0].start, store.getState().dirty, store.canRedo()]).toEqual([at, dirty, redo]);
    expect(undoAll(store)).toEqual(steps);
  });

  test('after finishing, its edits are ignored; a step made meanwhile keeps the gesture\'s step', () => {
    const store = storeWithRedo();
    const edit = beginLiveEdit(store);
    edit.apply(moveTo(2));
    store.commit((p) => ({ ...p, name: 'Other' }));
    edit.apply(moveTo(0));
    edit.finish();
    edit.apply(moveTo(5));
    expect(store.getState().project.texts[0].start).toBe(0);
    expect(undoAll(store)).toEqual([2, 0]);
  });
});
