// The root's file commands, shared by both layouts and the shortcuts. Replacing the project asks
// first while there are unsaved changes, whether the new one is empty or opened from a file.
import { newProject } from '../model/project';
import type { EditorStore } from '../model/store';
import { confirmBox } from '../bridge/dialogs';
import { openProject, saveProject } from '../project-files/project-files';
import { forgetOpenedReport } from '../project-files/opened-report';
import { reprepareMissing } from '../media/preparation';

export const newMovieQuestion = 'Start a new movie? Changes you have not saved will be lost.';
export const openProjectQuestion = 'Open another project? Changes you have not saved will be lost.';

async function mayDiscardChanges(store: EditorStore, question: string): Promise<boolean> {
  return !store.getState().dirty || confirmBox(question);
}

export async function newMovie(store: EditorStore): Promise<void> {
  if (!(await mayDiscardChanges(store, newMovieQuestion))) return;
  store.loadProject(newProject(), null);
  forgetOpenedReport();
}

export async function openProjectAsking(store: EditorStore): Promise<void> {
  if (await mayDiscardChanges(store, openProjectQuestion)) await openProject(store, reprepareMissing);
}

export function saveCurrentProject(store: EditorStore, saveAs = false): Promise<void> {
  return saveProject(store, saveAs);
}
