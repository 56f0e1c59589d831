// Saving, opening and autosaving project files through the host.
import type { EditorStore } from '../model/store';
import { toast } from '../model/toasts';
import {
  autosaveFileName,
  filePathAfterOpening,
  newerProjectMessage,
  notAProjectMessage,
  projectToJson,
  readProjectFile,
  worthAutosaving,
} from '../model/project-file';
import { openReport } from '../model/open-report';
import { inShell } from '../bridge/platform';
import { baseName, joinPath } from '../bridge/paths';
import { isContentUri, readText, toolsInfo, writeText } from '../bridge/commands';
import { confirmBox, pickProjectSavePath, pickProjectToOpen } from '../bridge/dialogs';
import { dropPreviousAutosave, keepPreviousAutosave, noteAutosaveWritten } from './previous-autosave';
import { noteOpenedReport, noteReplacedOpenedFile, openedReport } from './opened-report';

export const autosaveDelayMs = 3000;

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function replaceRepairedFileQuestion(fileName: string): string {
  return `When "${fileName}" was opened, settings this version does not know were put back to their defaults, or parts ` +
    'were left out ("What changed" at the top lists them). Saving over it loses them for good. ' +
    `Press OK to replace "${fileName}", or Cancel to save a copy under a new name.`;
}

/**
 * The file a save writes: the project's own, unless there is none, it is saving as, or it is the
 * file the project was opened from with repairs and the user would rather keep it and save a copy.
 */
async function savePath(filePath: string | null, saveAs: boolean, name: string): Promise<string | null> {
  if (!filePath || saveAs) return pickProjectSavePath(name);
  const opened = openedReport();
  if (!opened || opened.replaced || opened.path !== filePath) return filePath;
  return (await confirmBox(replaceRepairedFileQuestion(baseName(filePath)))) ? filePath : pickProjectSavePath(name);
}

/** Writes the project to its file, asking for one when there is none or when saving as. */
export async function saveProject(store: EditorStore, saveAs = false): Promise<void> {
  if (!inShell) return;
  const { project, filePath } = store.getState();
  const path = await savePath(filePath, saveAs, project.name);
  if (!path) return;
  try {
    await writeText(path, projectToJson(project));
  } catch (error) {
    // The file and the unsaved flag stay as they were, and the user learns why.
    toast(`Could not save ${baseName(path)}: ${errorText(error)}`, 'bad');
    return;
  }
  store.setState({ filePath: path, dirty: false });
  if (path === openedReport()?.path) noteReplacedOpenedFile();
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
    const filePath = filePathAfterOpening(chosen);
    store.loadProject(project, filePath);
    const repairs = openReport(report);
    noteOpenedReport(repairs, filePath);
    // Long enough to read: it names what changed, and the user may want to check those parts.
    if (repairs) toast(`${repairs.summary} "What changed" at the top shows this again.`, 'bad', 20_000);
    await prepareMissing(store);
  } catch (error) {
    toast(error instanceof Error && error.message === newerProjectMessage ? newerProjectMessage : notAProjectMessage, 'bad');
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
