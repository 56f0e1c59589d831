// Saving, opening and autosaving project files through the host.
import type { EditorStore } from '../model/store';
import { toast } from '../model/toasts';
import {
  autosaveFileName,
  filePathAfterOpening,
  notAProjectMessage,
  projectToJson,
  readProjectFile,
  worthAutosaving,
} from '../model/project-file';
import { openReportText } from '../model/open-report';
import { inShell } from '../bridge/platform';
import { baseName, joinPath } from '../bridge/paths';
import { isContentUri, readText, toolsInfo, writeText } from '../bridge/commands';
import { pickProjectSavePath, pickProjectToOpen } from '../bridge/dialogs';
import { dropPreviousAutosave, keepPreviousAutosave, noteAutosaveWritten } from './previous-autosave';

export const autosaveDelayMs = 3000;

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Writes the project to its file, asking for one when there is none or when saving as. */
export async function saveProject(store: EditorStore, saveAs = false): Promise<void> {
  if (!inShell) return;
  const { project, filePath } = store.getState();
  const path = filePath && !saveAs ? filePath : await pickProjectSavePath(project.name);
  if (!path) return;
  try {
    await writeText(path, projectToJson(project));
  } catch (error) {
    // The file and the unsaved flag stay as they were, and the user learns why.
    toast(`Could not save ${baseName(path)}: ${errorText(error)}`, 'bad');
    return;
  }
  store.setState({ filePath: path, dirty: false });
  // The work is safe in a file of its own: the last run's kept autosave is no longer offered.
  void dropPreviousAutosave();
  toast(isContentUri(path) ? 'Project saved' : `Saved ${baseName(path)}`, 'ok');
}

/** Prepares again the media of the opened project whose derived files are missing. */
export type PrepareMissing = (store: EditorStore) => Promise<void>;

/**
 * Reads a project file and makes it the current project; asks for a file when none is given.
 * Preparing media is another workflow's: the caller passes it in.
 */
export async function openProject(store: EditorStore, prepareMissing: PrepareMissing, path?: string): Promise<void> {
  if (!inShell) return;
  const chosen = path ?? (await pickProjectToOpen());
  if (!chosen) return;
  try {
    const text = await readText(chosen);
    const { project, report } = readProjectFile(text, (await toolsInfo()).cache);
    store.loadProject(project, filePathAfterOpening(chosen));
    const repairs = openReportText(report);
    // Long enough to read: it names what changed, and the user may want to check those parts.
    if (repairs) toast(repairs, 'bad', 20_000);
    await prepareMissing(store);
  } catch {
    toast(notAProjectMessage, 'bad');
  }
}

export async function autosavePath(): Promise<string> {
  return joinPath((await toolsInfo()).cache, autosaveFileName);
}

let autosaveTimer: ReturnType<typeof setTimeout> | undefined;

async function writeAutosave(store: EditorStore): Promise<void> {
  // The last run's autosave is copied aside before this run first writes over it.
  await keepPreviousAutosave();
  const { project } = store.getState();
  if (!worthAutosaving(project)) return;
  try {
    await writeText(await autosavePath(), projectToJson(project));
    noteAutosaveWritten();
  } catch {
    // silent: the next change tries again
  }
}

/** (Re)starts the autosave timer: the store's project is written 3 s after the last change. */
export function scheduleAutosave(store: EditorStore): void {
  if (!inShell) return;
  if (autosaveTimer !== undefined) clearTimeout(autosaveTimer);
  autosaveTimer = setTimeout(() => {
    autosaveTimer = undefined;
    void writeAutosave(store);
  }, autosaveDelayMs);
}
