// The add-files command: asks for files when none are given, imports them, reports what happened
// and optionally places the new media on the time line.
import { toast } from '../model/toasts';
import { addMediaToTrack } from '../model/commands';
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

export async function addFiles({ paths, place = false, kind = 'all' }: AddFilesOptions = {}): Promise<void> {
  const chosen = paths ?? (inShell ? await pickMediaFiles(kind) : []);
  if (chosen.length === 0) return;
  const { added, failed } = await importFiles(chosen);
  if (failed.length > 0) toast(`Could not open: ${failed.join(', ')}`, 'bad', 7000);
  if (added.length > 0) toast(`Added ${added.length} file${added.length > 1 ? 's' : ''}`, 'ok');
  // Pictures and videos go to the end of the main track, sound to the end of the music track.
  if (place) for (const media of added) addMediaToTrack(media);
}
