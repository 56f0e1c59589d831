// Import: file paths from the add-files dialog or a drop become Media records of the project.
import type { Media } from '../model/project';
import type { EditorStore } from '../model/store';
import { appendMedia } from '../model/editing';
import { isMobile } from '../bridge/platform';
import { baseName } from '../bridge/paths';
import { probeFile } from '../bridge/commands';
import { openDialog } from '../bridge/dialogs';
import { deviceCall } from '../bridge/device-plugin';
import { mediaExtensions } from './media-kinds';
import { mediaFromProbe } from './probe-media';
import { prepareMedia } from './preparation';
import { MediaRefused } from './refused';
import { toast } from '../model/toasts';
import { pictureHeaderSize } from '../render/picture-header';
import { fileHead } from './file-head';
import { isTooLarge, pictureTooLargeMessage } from './picture-limits';

export type PickKind = 'all' | 'visual' | 'audio';

export interface ImportResult {
  added: Media[];
  /** File names (not paths) of the files that could not be probed or read. */
  failed: string[];
}

/** Turns a picked entry into a path the program may read: a file:// address becomes its path; on
 * phones and tablets the device plugin keeps a readable copy. */
export async function keepPicked(entry: string): Promise<string> {
  const path = entry.startsWith('file://') ? decodeURIComponent(new URL(entry).pathname) : entry;
  if (!isMobile) return path;
  return (await deviceCall('keep', { path })).path;
}

function asList(answer: string | string[] | null): string[] {
  if (answer === null || answer === undefined) return [];
  return Array.isArray(answer) ? answer : [answer];
}

/** Asks for media files; an empty list when cancelled. */
export async function pickMediaFiles(kind: PickKind = 'all'): Promise<string[]> {
  if (!isMobile) {
    const answer = await openDialog({
      multiple: true,
      title: 'Add photos, videos and music',
      filters: [
        { name: 'Photos, videos and audio', extensions: [...mediaExtensions.video, ...mediaExtensions.image, ...mediaExtensions.audio] },
        { name: 'All files', extensions: ['*'] },
      ],
    });
    return asList(answer);
  }
  const sound = kind === 'audio';
  const answer = await openDialog(
    sound
      ? { multiple: true, title: 'Add music and sound', filters: [{ name: 'Music and sound', extensions: mediaExtensions.audio }] }
      : {
          multiple: true,
          title: 'Add photos and videos',
          pickerMode: 'media',
          filters: [{ name: 'Photos and videos', extensions: [...mediaExtensions.video, ...mediaExtensions.image] }],
        },
  );
  const kept: string[] = [];
  for (const entry of asList(answer)) kept.push(await keepPicked(entry));
  return kept;
}

/** Probes each new path one after another; each readable file shows in the project (and starts
 * its preparation) as soon as it is probed, so a long import fills the library file by file, yet
 * the whole import is one undoable step. Paths the project already holds are skipped without a word. */
export async function importFiles(store: EditorStore, paths: readonly string[]): Promise<ImportResult> {
  const known = new Set(store.getState().project.media.map((m) => m.path));
  const added: Media[] = [];
  const failed: string[] = [];
  for (const path of paths) {
    if (known.has(path)) continue;
    // A picture that would cost more than the program can frame once decoded is refused before
    // anything decodes it: the probe would decode a picture of any size whole.
    const header = pictureHeaderSize(await fileHead(path));
    if (header && isTooLarge(header)) {
      toast(pictureTooLargeMessage(baseName(path), header), 'bad', 15_000);
      continue;
    }
    let media: Media;
    try {
      media = mediaFromProbe(await probeFile(path), path);
    } catch (error) {
      if (error instanceof MediaRefused) {
        toast(error.message, 'bad', 15_000);
        continue;
      }
      // The shell hands over a name that was not valid text with U+FFFD in place of its odd
      // bytes; such a path names no file, and the user needs to know why.
      failed.push(path.includes('\uFFFD') ? `${baseName(path)} (its name is not valid text: rename the file)` : baseName(path));
      continue;
    }
    // The first record makes the undo step; the later ones join it as a gesture's moves do.
    if (added.length === 0) store.commit((project) => appendMedia(project, [media]));
    else store.update((project) => appendMedia(project, [media]));
    added.push(media);
    prepareMedia(store, media);
  }
  return { added, failed };
}
