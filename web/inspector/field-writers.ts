// The two ways a panel writes a record: committing (one undo step per user action: buttons, option
// rows, checkboxes, lists, number fields) and live (no step of its own, after the snapshot that a
// gesture such as a slider drag pushes when it starts). Both merge fields into one record, which a
// lift turns into a project change, e.g. `(merge) => withClip(id, merge)`.
import { useEditorStore } from '../shell/use-store';
import type { EditorStore, ProjectChange } from '../model/store';
import { mergeFields } from '../model/item-edits';

export interface FieldWriters<T> {
  /** One undo step; none when the fields already hold these values. */
  commit(fields: Partial<T>): void;
  /** No undo step: only after `start`. */
  live(fields: Partial<T>): void;
  /** Pushes the undo snapshot a gesture's live writes belong to: a slider's on-start. */
  start(): void;
}

export type Lift<T> = (change: (record: T) => T) => ProjectChange;

export function fieldWriters<T extends object>(store: EditorStore, lift: Lift<T>): FieldWriters<T> {
  const change = (fields: Partial<T>) => lift((record) => mergeFields(record, fields));
  return {
    commit: (fields) => store.commit(change(fields)),
    live: (fields) => store.update(change(fields)),
    start: () => store.pushUndoSnapshot(),
  };
}

/** Writers for a record of the project, bound to the store of the component's context. */
export function useFieldWriters<T extends object>(lift: Lift<T>): FieldWriters<T> {
  return fieldWriters(useEditorStore(), lift);
}
