// What a click on a transition does: set it in front of the selected clip, or say why it cannot.
import type { Project, Selection } from '../model/project';

export type TransitionClick = { clipId: string } | { notice: string };

/** The position in the main track of the selected clip; -1 unless a main clip is selected. */
export function selectedMainIndex(project: Project, selection: Selection | null): number {
  if (selection?.kind !== 'main') return -1;
  return project.main.findIndex((clip) => clip.id === selection.id);
}

export function transitionClick(project: Project, selection: Selection | null): TransitionClick {
  const index = selectedMainIndex(project, selection);
  if (index > 0) return { clipId: project.main[index].id };
  if (project.main.length < 2) return { notice: 'Transitions sit between two clips. Add at least two photos or videos to the timeline.' };
  if (index === 0) return { notice: 'The first clip has nothing before it. Select a later clip.' };
  return { notice: 'Select a clip on the timeline first: the transition goes in front of it.' };
}
