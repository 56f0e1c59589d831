// The shell's native file dialogs. Options are frozen before they are sent.
import { invokeShell, type OpenDialogOptions, type SaveDialogOptions } from './shell-api';

const projectFilter = Object.freeze([Object.freeze({ name: 'Tesselon project', extensions: ['tesselon'] })]);

/** An open dialog: one path, a list of paths, or null when cancelled. */
export function openDialog(options: OpenDialogOptions): Promise<string | string[] | null> {
  return invokeShell('plugin:dialog|open', Object.freeze({ ...options }));
}

export function saveDialog(options: SaveDialogOptions): Promise<string | null> {
  return invokeShell('plugin:dialog|save', Object.freeze({ ...options }));
}

function single(answer: string | string[] | null): string | null {
  if (Array.isArray(answer)) return answer[0] ?? null;
  return answer ?? null;
}

export async function pickProjectToOpen(): Promise<string | null> {
  return single(await openDialog({ multiple: false, title: 'Open project', filters: projectFilter }));
}

export async function pickProjectSavePath(name: string): Promise<string | null> {
  return (
    (await saveDialog({ title: 'Save project', defaultPath: `${name}.tesselon`, filters: projectFilter })) ?? null
  );
}

export async function pickExportFolder(defaultFolder?: string): Promise<string | null> {
  const options: OpenDialogOptions = {
    directory: true,
    multiple: false,
    title: 'Choose where to save your video',
  };
  if (defaultFolder) options.defaultPath = defaultFolder;
  return single(await openDialog(options));
}

/** The page's confirmation box, which the shell turns into a native OK/Cancel box answered later;
 * a plain browser answers at once. */
export async function confirmBox(message: string): Promise<boolean> {
  const answer: boolean | Promise<boolean> = window.confirm(message);
  return Boolean(await answer);
}
