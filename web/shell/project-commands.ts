// The root's file commands, shared by both layouts and the shortcuts. Replacing the project asks
// first while there are unsaved changes, whether the new one is empty or opened from a file.
import { newProject } from '../model/project';
import { getState, loadProject } from '../model/store';
import { confirmBox } from '../bridge/dialogs';
import { openProject, saveProject } from '../project-files/project-files';

export const newMovieQuestion = 'Start a new movie? Changes you have not saved will be lost.';
export const openProjectQuestion = 'Open another project? Changes you have not saved will be lost.';

async function mayDiscardChanges(question: string): Promise<boolean> {
  return !getState().dirty || confirmBox(question);
}

export async function newMovie(): Promise<void> {
  if (await mayDiscardChanges(newMovieQuestion)) loadProject(newProject(), null);
}

export async function openProjectAsking(): Promise<void> {
  if (await mayDiscardChanges(openProjectQuestion)) await openProject();
}

export function saveCurrentProject(saveAs = false): Promise<void> {
  return saveProject(saveAs);
}
