// Free-text fields (a title's words, the movie name) write every keystroke live, and one visit to
// the field is one undo step. The step's snapshot is taken at the first real change of a visit,
// not when the field gains focus: a click into the field and out again must leave no empty step
// behind for the next undo to spend.
import { useRef } from 'react';
import type { ProjectChange } from '../model/store';
import { useEditorStore } from '../shell/use-store';

export interface TypingVisit {
  /** Starts a visit: call when the field gains or loses focus. */
  begin(): void;
  /** Applies one keystroke's change; the first of a visit also pushes the undo snapshot. */
  write(change: ProjectChange): void;
}

export function useTypingVisit(): TypingVisit {
  const store = useEditorStore();
  const snapshotTaken = useRef(false);
  return {
    begin() {
      snapshotTaken.current = false;
    },
    write(change) {
      if (!snapshotTaken.current) {
        snapshotTaken.current = true;
        store.pushUndoSnapshot();
      }
      store.update(change);
    },
  };
}
