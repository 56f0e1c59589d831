import { itemList } from './item-edits';
import type { Project, Selection } from './project';

/** Whether the selection names an item that is still in the project. */
export function selectionExists(project: Project, selection: Selection | null): boolean {
  if (!selection) return false;
  const list: readonly { id: string }[] = project[itemList(selection.kind)];
  return list.some((item) => item.id === selection.id);
}
