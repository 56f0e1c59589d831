// The last run's unsaved work, kept aside at start so that this run's first autosave cannot
// overwrite it before the user has chosen to carry on with it. The host cannot delete files, so
// a copy that is no longer wanted is emptied instead.
import { autosaveFileName, readProjectFile, worthAutosaving } from '../model/project-file';
import { inShell } from '../bridge/platform';
import { joinPath } from '../bridge/paths';
import { fileExists, readText, toolsInfo, writeText } from '../bridge/commands';

/** Ends in the autosave name, so opening it leaves the project without a file path. */
export const previousAutosaveFileName = 'previous-autosave.tesselon';

let kept: Promise<string | null> | undefined;
let autosavedThisRun = false;

async function folder(): Promise<string> {
  return (await toolsInfo()).cache;
}

/** The file's text when it holds a project worth carrying on with, else null. */
async function projectText(path: string): Promise<string | null> {
  if (!(await fileExists(path))) return null;
  const text = await readText(path);
  try {
    return worthAutosaving(readProjectFile(text, await folder()).project) ? text : null;
  } catch {
    return null;
  }
}

async function keepAside(): Promise<string | null> {
  if (!inShell) return null;
  const cache = await folder();
  const previous = joinPath(cache, previousAutosaveFileName);
  const last = await projectText(joinPath(cache, autosaveFileName));
  if (last !== null) {
    await writeText(previous, last);
    return previous;
  }
  return (await projectText(previous)) !== null ? previous : null;
}

/** Once per page life, before this run's first autosave: the path of the kept copy of the last
 * run's work, or null when there is none (and outside the shell, and on any failure). */
export function keepPreviousAutosave(): Promise<string | null> {
  kept ??= keepAside().catch(() => null);
  return kept;
}

export function noteAutosaveWritten(): void {
  autosavedThisRun = true;
}

/** The user has moved on (started something else and saved it): the kept copy goes, and so does
 * the last run's autosave when this run has not yet replaced it, so neither is offered again. */
export async function dropPreviousAutosave(): Promise<void> {
  const path = await keepPreviousAutosave();
  if (!path) return;
  kept = Promise.resolve(null);
  try {
    await writeText(path, '');
    if (!autosavedThisRun) await writeText(joinPath(await folder(), autosaveFileName), '');
  } catch {
    // an undeletable copy is only offered once more
  }
}
