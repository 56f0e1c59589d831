// The add-backdrop command: a still design at the movie's size, placed at the end of the main
// track, optionally with a title card over it.
import { createCommands } from '../model/commands';
import { appendText } from '../model/editing';
import { newTextItem } from '../model/project';
import type { EditorStore } from '../model/store';
import { mainTrackEnd } from '../model/timeline';
import { toast } from '../model/toasts';
import { addGeneratedMedia } from '../media/preparation';
import { backdropKinds, backdropTextColour, renderBackdropJpeg } from '../generate/backdrops';
import { backdropFileName } from '../generate/file-names';
import { checkSeed } from './seed';
import { storeGenerated } from './work-file';

const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));
/** Once the page has painted (or after a tenth of a second where it does not paint). */
const afterPaint = () =>
  new Promise<void>((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 100);
  });

export function backdropName(kind: string, seed: number): string {
  return `Backdrop ${kind} #${seed}`;
}

/**
 * Adds the backdrop of that kind and seed as a 4 s clip at the end of the main track (two undo
 * steps: media, clip), and with a title text a title card over it (a third step), which is then
 * selected with the playhead 1 s into the clip. A failure is shown as a notification and passed on.
 */
export async function addBackdrop(store: EditorStore, kind: string, seed: number, title?: string | null): Promise<void> {
  try {
    // The kind becomes part of a file name: only the catalogue's ids are taken.
    if (!backdropKinds.some((k) => k.id === kind)) throw new Error(`There is no backdrop design called "${kind}".`);
    checkSeed(seed);
    const { width, height, fps } = store.getState().project;
    const name = backdropName(kind, seed);
    // Painting at the movie's size holds the page's thread: the swatch shows that it is being
    // made first.
    await afterPaint();
    const jpeg = renderBackdropJpeg(width, height, kind, seed);
    const path = await storeGenerated(backdropFileName(kind, seed, width, height), 'image/jpeg', jpeg);
    const media = addGeneratedMedia(store, {
      path,
      name,
      kind: 'image',
      duration: 0,
      width,
      height,
      rotation: 0,
      fps,
      hasAudio: false,
      template: name,
    });
    const end = mainTrackEnd(store.getState().project);
    createCommands(store).addMediaToTrack(media);
    if (!title) return;
    // After the clip's own selection, which the placing sets on the next turn.
    await nextTurn();
    const style = { color: backdropTextColour(seed, kind), shadow: false, size: 0.12 };
    const item = newTextItem(end + 0.2, title, style, 3.6);
    store.commit((project) => appendText(project, item));
    store.setState({ selection: { kind: 'text', id: item.id }, time: end + 1 });
  } catch (error) {
    toast('Could not create the backdrop.', 'bad');
    throw error;
  }
}
