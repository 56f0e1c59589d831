// The add-music command: a tune composed at the movie's length, stored as a WAV file and placed
// at 0 on the music track in place of the program's earlier composed track.
import { placeGeneratedMusic, musicTemplate, musicTrackLength } from '../model/generated-music';
import type { EditorStore } from '../model/store';
import { toast } from '../model/toasts';
import { addGeneratedMedia } from '../media/preparation';
import { musicFileName } from '../generate/file-names';
import { musicName, type MusicRequest } from '../generate/moods';
import { renderMusic } from '../generate/render-music';
import { encodeWav } from '../generate/wav';
import { checkSeed } from './seed';
import { storeGenerated } from './work-file';

/** Rejects when composing or writing fails; nothing is added then. The caller shows "Could not
 * compose the track.". */
export async function addMusic(store: EditorStore, request: MusicRequest): Promise<void> {
  checkSeed(request.seed);
  const name = musicName(request);
  const seconds = musicTrackLength(store.getState().project);
  toast(`Composing "${name}"…`);
  const wav = await encodeWav(await renderMusic(request, seconds));
  const path = await storeGenerated(musicFileName(request.mood, request.seed, seconds), 'audio/wav', wav);
  const media = addGeneratedMedia(store, {
    path,
    name,
    kind: 'audio',
    duration: seconds,
    width: 0,
    height: 0,
    rotation: 0,
    fps: 0,
    hasAudio: true,
    template: musicTemplate,
  });
  store.commit((project) => placeGeneratedMusic(project, media));
  toast('Music added to the Music track', 'ok');
}
