// Components read the editor store through these hooks. The store comes from the React context of
// ui/store-context, which holds the program's store unless a provider gives another.
// useSyncExternalStore gives every component of one render the same state (no tearing) and
// re-renders a component only when its selected value changes by identity, so selectors must
// return parts of the state, never new objects.
import { useMemo, useSyncExternalStore } from 'react';
import type { EditorState, EditorStore } from '../model/store';
import { createCommands, type EditorCommands } from '../model/commands';
import { useEditorStore } from './store-context';

export { EditorStoreContext, useEditorStore } from './store-context';

export function useStoreOf<T>(store: EditorStore, selector: (state: EditorState) => T): T {
  const read = () => selector(store.getState());
  return useSyncExternalStore(store.subscribe, read, read);
}

export function useStore<T>(selector: (state: EditorState) => T): T {
  return useStoreOf(useEditorStore(), selector);
}

/** The editing commands bound to the context's store. */
export function useCommands(): EditorCommands {
  const store = useEditorStore();
  return useMemo(() => createCommands(store), [store]);
}
