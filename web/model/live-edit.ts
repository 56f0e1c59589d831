// A gesture's edits: a timeline drag, a slider's press, an opening of a colour picker, a visit to a
// text field. The first edit that changes the project records one undo step from the project as
// it was; every later edit replaces the present without a step of its own, so the gesture is one
// undo step however many edits it makes, and none when it changed nothing. A gesture that is
// finished where it began (a drag that came back, a trim held at its limit) takes its step back.
import type { Project } from './project';
import type { EditorStore, ProjectChange } from './store';

export interface LiveEdit {
  /** Applies a change as part of the gesture; a change that returns its input does nothing. */
  apply(change: ProjectChange): void;
  /**
   * Ends the gesture, after which its edits are ignored: its step stays when the timeline differs
   * from where it began, and goes when it does not. A gesture that is left unfinished (a field's
   * next gesture begins) keeps its step.
   */
  finish(): void;
}

/** The parts of a project a drag can change; media records are written by preparation meanwhile. */
function sameTimeline(a: Project, b: Project): boolean {
  if (a === b) return true;
  const lists = (p: Project) => [p.main, p.texts, p.overlays, p.audio];
  return JSON.stringify(lists(a)) === JSON.stringify(lists(b));
}

export function beginLiveEdit(store: EditorStore): LiveEdit {
  const before = store.getState().project;
  const wasDirty = store.getState().dirty;
  let takeBack: (() => void) | null = null;
  let finished = false;
  return {
    apply(change) {
      if (finished) return;
      const current = store.getState().project;
      const next = change(current);
      if (next === current) return;
      takeBack ??= store.pushUndoSnapshot();
      store.update(() => next);
    },
    finish() {
      if (finished) return;
      finished = true;
      if (!takeBack || !sameTimeline(before, store.getState().project)) return;
      takeBack();
      store.setState({ dirty: wasDirty });
    },
  };
}
