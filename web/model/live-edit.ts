// A gesture's edits: applied live while the pointer moves, and one undo step in all when it ends,
// or none when the gesture changed nothing (a drag that came back to where it started, a trim
// held at its limit). The step is recorded at the end from the project as it was at the press.
import type { Project } from './project';
import type { EditorStore, ProjectChange } from './store';

export interface LiveEdit {
  /** Applies a change without an undo step; a change that returns its input does nothing. */
  apply(change: ProjectChange): void;
  /** Ends the gesture: one undo step when the timeline differs from the press, none otherwise. */
  finish(): void;
}

/** The parts of a project a gesture can change; media records are written by preparation meanwhile. */
function sameTimeline(a: Project, b: Project): boolean {
  if (a === b) return true;
  const lists = (p: Project) => [p.main, p.texts, p.overlays, p.audio];
  return JSON.stringify(lists(a)) === JSON.stringify(lists(b));
}

export function beginLiveEdit(store: EditorStore): LiveEdit {
  const before = store.getState().project;
  const wasDirty = store.getState().dirty;
  let changed = false;
  let finished = false;
  return {
    apply(change) {
      if (finished) return;
      const current = store.getState().project;
      const next = change(current);
      if (next === current) return;
      changed = true;
      store.update(() => next);
    },
    finish() {
      if (finished) return;
      finished = true;
      if (!changed) return;
      const after = store.getState().project;
      if (sameTimeline(before, after)) {
        store.setState({ dirty: wasDirty });
        return;
      }
      // Recorded as one commit from the press state, which also keeps the history within its limit.
      store.setState({ project: before, dirty: wasDirty });
      store.commit(() => after);
    },
  };
}
