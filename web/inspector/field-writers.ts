// The two ways a panel writes a record: committing (one undo step per user action: buttons, option
// rows, checkboxes, lists, number fields) and live (the edits of a gesture such as a slider drag,
// which are one undo step together). Both merge fields into one record, which a lift turns into a
// project change, e.g. `(merge) => withClip(id, merge)`.
import { useRef } from 'react';
import { useEditorStore } from '../ui/use-store';
import type { ProjectChange } from '../model/store';
import { mergeFields } from '../model/item-edits';
import { beginLiveEdit, type LiveEdit } from '../model/live-edit';

export interface FieldWriters<T> {
  /** One undo step; none when the fields already hold these values. */
  commit(fields: Partial<T>): void;
  /** Part of the gesture begun by `start`. */
  live(fields: Partial<T>): void;
  /** Begins a gesture: a slider's or colour field's on-start. */
  start(): void;
}

export type Lift<T> = (change: (record: T) => T) => ProjectChange;

/** Writers for a record of the project, bound to the store of the component's context. */
export function useFieldWriters<T extends object>(lift: Lift<T>): FieldWriters<T> {
  const store = useEditorStore();
  const gesture = useRef<LiveEdit | null>(null);
  const change = (fields: Partial<T>) => lift((record) => mergeFields(record, fields));
  return {
    commit: (fields) => store.commit(change(fields)),
    live: (fields) => (gesture.current ??= beginLiveEdit(store)).apply(change(fields)),
    start: () => {
      gesture.current = beginLiveEdit(store);
    },
  };
}
