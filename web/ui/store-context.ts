// The editor store of the components below a provider: the program's store unless a provider gives
// another (a component test's own, say). The kit reads it for the footer hint; the screens read it
// through the hooks of ui/use-store.
import { createContext, useContext } from 'react';
import { editorStore, type EditorStore } from '../model/store';

export const EditorStoreContext = createContext<EditorStore>(editorStore);

export function useEditorStore(): EditorStore {
  return useContext(EditorStoreContext);
}
