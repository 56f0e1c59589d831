// The add-files command: asks for files when none are given, imports them, reports what happened
// and optionally places the new media on the time line.
import { toast } from '../model/toasts';
import { createCommands } from '../model/commands';
import type { Media } from '../model/project';
import type { EditorStore } from '../model/store';
import { findMedia } from '../model/timeline';
import { inShell } from '../bridge/platform';
import { importFiles, pickMediaFiles, type PickKind } from './media-import';

export interface AddFilesOptions {
  /** The files to add; without them the user is asked. */
  paths?: readonly string[];
  /** Also puts each new media item at the end of its track. */
  place?: boolean;
  /** What the file picker offers on phones and tablets. */
  kind?: PickKind;
}

export async function addFiles(store: EditorStore, { paths, place = false, kind = 'all' }: AddFilesOptions = {}): Promise<void> {
  const chosen = paths ?? (inShell ? await pickMediaFiles(kind) : []);
  if (chosen.length === 0) return;
  const { added, failed } = await importFiles(store, chosen);
  if (failed.length > 0) toast(`Could not open: ${failed.join(', ')}`, 'bad', 7000);
  if (added.length > 0) toast(`Added ${added.length} file${added.length > 1 ? 's' : ''}`, 'ok');
  // Pictures and videos go to the end of the main track, sound to the end of the music track, in
  // the order chosen. A picture or sound that cannot be read is not placed, so each waits for its
  // preparation; a video always plays from its own file and goes at once.
  if (!place) return;
  const { addMediaToTrack } = createCommands(store);
  for (const media of added) {
    const current = media.kind === 'video' ? media : await prepared(store, media.id);
    if (current && current.status !== 'failed') addMediaToTrack(current);
  }
}

/** The record once its preparation has ended; undefined when it has left the project. */
function prepared(store: EditorStore, mediaId: string): Promise<Media | undefined> {
  return new Promise((resolve) => {
    const check = () => {
      const media = findMedia(store.getState().project, mediaId);
      if (media?.status === 'processing') return false;
      resolve(media);
      return true;
    };
    if (check()) return;
    const stop = store.subscribe(() => {
      if (check()) stop();
    });
  });
}
