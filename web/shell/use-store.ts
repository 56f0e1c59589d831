// Components read the editor store through this hook. useSyncExternalStore gives every component
// of one render the same state (no tearing) and re-renders a component only when its selected
// value changes by identity, so selectors must return parts of the state, never new objects.
import { useSyncExternalStore } from 'react';
import type { EditorState, EditorStore } from '../model/store';
import { editorStore } from '../model/store';

export function useStoreOf<T>(store: EditorStore, selector: (state: EditorState) => T): T {
  const read = () => selector(store.getState());
  return useSyncExternalStore(store.subscribe, read, read);
}

export function useStore<T>(selector: (state: EditorState) => T): T {
  return useStoreOf(editorStore, selector);
}
