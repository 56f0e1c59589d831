// Turning the ticked presets into export jobs and running them.
import type { Project } from '../../model/project';
import type { EditorStore } from '../../model/store';
import { toast } from '../../model/toasts';
import type { ExportJob } from '../../export/export-job';
import { captionsSrt } from '../../export/upload-kit';
import type { ExportSettings } from '../../export/presets';
import { runExports, type ExportRun } from '../../export-run/export-runner';
import { baseName, joinPath } from '../../bridge/paths';
import { exportFileName, kitFileNames } from '../../export/file-names';
import { rememberExportFolder } from './export-folder';
import type { Ticked } from './preset-choice';

export const needsDesktopMessage = 'Exporting needs the desktop app.';
export const chooseFolderMessage = 'Choose a folder to save into first.';
export const keptFilesMessage =
  'Nothing was exported: the files already in the folder were kept. Choose another folder, or export again and answer Yes to replace them.';

export function makeJobs(project: Pick<Project, 'name'>, ticked: Ticked, folder: string): ExportJob[] {
  return [...ticked.values()].map((settings: ExportSettings) => ({
    settings,
    label: settings.name,
    file: joinPath(folder, exportFileName(project.name, settings.name, settings.container)),
    state: 'waiting',
    progress: 0,
    speed: '',
  }));
}

/** Every file the run would write: the movies, and the upload kit when it is asked for. */
export function plannedFiles(project: Project, jobs: readonly ExportJob[], folder: string, uploadKit: boolean): string[] {
  const files = jobs.map((job) => job.file);
  if (uploadKit) {
    const kit = kitFileNames(project.name);
    files.push(joinPath(folder, kit.description), joinPath(folder, kit.thumbnail));
    if (captionsSrt(project)) files.push(joinPath(folder, kit.captions));
  }
  return files;
}

export function replaceQuestion(paths: readonly string[]): string {
  const names = paths.map((path) => `• ${baseName(path)}`).join('\n');
  const these = paths.length === 1 ? 'This file is already in the folder' : 'These files are already in the folder';
  return `${these} and would be replaced:\n\n${names}\n\nReplace ${paths.length === 1 ? 'it' : 'them'}?`;
}

export interface StartRequest {
  /** The store whose project is exported. */
  store: EditorStore;
  ticked: Ticked;
  folder: string;
  uploadKit: boolean;
  /** iOS: also add each video to the photo library. */
  photos: boolean;
  inShell: boolean;
  /** Phones and tablets save into the system's own folders, where nothing is asked. */
  mobile: boolean;
  exists: (path: string) => Promise<boolean>;
  confirm: (question: string) => Promise<boolean>;
  /** The run starts with these jobs; `cancel` stops it. */
  onStart: (jobs: ExportJob[], cancel: () => void) => void;
  onJobs: (jobs: ExportJob[]) => void;
}

/** Starts the run; settles when it has ended, or at once when it does not start. True when it ran. */
export async function startExport(request: StartRequest): Promise<boolean> {
  const { store, ticked, folder, uploadKit } = request;
  const project = store.getState().project;
  if (!request.inShell) {
    toast(needsDesktopMessage, 'info');
    return false;
  }
  if (!folder) {
    toast(chooseFolderMessage, 'bad');
    return false;
  }
  rememberExportFolder(folder);
  const jobs = makeJobs(project, ticked, folder);
  if (!request.mobile) {
    // A finished export takes its file's name even when a file is there: the user says so first,
    // once for the whole run.
    const planned = plannedFiles(project, jobs, folder, uploadKit);
    const present: string[] = [];
    for (const path of new Set(planned)) if (await request.exists(path).catch(() => false)) present.push(path);
    if (present.length > 0 && !(await request.confirm(replaceQuestion(present)))) {
      toast(keptFilesMessage, 'info', 10000);
      return false;
    }
  }
  let run: ExportRun | null = null;
  request.onStart(jobs, () => run?.cancel());
  run = runExports({ store, jobs, folder, uploadKit, onJobs: request.onJobs, photos: request.photos });
  await run.done;
  return true;
}
