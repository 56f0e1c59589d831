// Free-text fields (a title's words, the movie name) write every keystroke live, and one visit to
// the field is one gesture, so one undo step. The step is recorded at the first real change of a
// visit, not when the field gains focus: a click into the field and out again leaves no empty
// step behind for the next undo to spend.
import { useRef } from 'react';
import type { ProjectChange } from '../model/store';
import { beginLiveEdit, type LiveEdit } from '../model/live-edit';
import { useEditorStore } from '../ui/use-store';

export interface TypingVisit {
  /** Starts a visit: call when the field gains or loses focus. */
  begin(): void;
  /** Applies one keystroke's change as part of the visit. */
  write(change: ProjectChange): void;
}

export function useTypingVisit(): TypingVisit {
  const store = useEditorStore();
  const visit = useRef<LiveEdit | null>(null);
  return {
    begin() {
      visit.current = beginLiveEdit(store);
    },
    write(change) {
      (visit.current ??= beginLiveEdit(store)).apply(change);
    },
  };
}
