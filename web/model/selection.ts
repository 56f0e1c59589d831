import type { Project, Selection } from './project';

/** Whether the selection names an item that is still in the project. */
export function selectionExists(project: Project, selection: Selection | null): boolean {
  if (!selection) return false;
  const list =
    selection.kind === 'main' ? project.main
    : selection.kind === 'text' ? project.texts
    : selection.kind === 'overlay' ? project.overlays
    : project.audio;
  return list.some((item) => item.id === selection.id);
}
