// Listening to a mood's sample from the library: the preview, with a failure told to the user.
import { toast } from '../model/toasts';
import type { MusicRequest } from '../generate/moods';
import { playMusicPreview } from '../generate/music-preview';

/** Plays the 14 s sample. Resolves true once it plays; false when a newer request or a stop
 * came first, or when it failed (the user is told), so the caller's button goes back to Listen. */
export async function previewMusic(request: MusicRequest): Promise<boolean> {
  try {
    return await playMusicPreview(request);
  } catch {
    toast('Could not play the sample.', 'bad');
    return false;
  }
}
