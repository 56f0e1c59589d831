// The apply-style command: one undo step that styles the whole movie, then optionally music in
// the style's mood with a new seed.
import type { EditorStore } from '../model/store';
import { toast } from '../model/toasts';
import { applyQuickStyle, type QuickMovieStyle } from '../generate/quick-movie';
import { addMusic } from './add-music';

export async function applyStyle(store: EditorStore, style: QuickMovieStyle, titleText: string, withMusic: boolean): Promise<void> {
  if (store.getState().project.main.length === 0) {
    toast('Add some photos or videos to the timeline first, then pick a style.');
    return;
  }
  store.commit((project) => applyQuickStyle(project, style, titleText));
  store.setState({ time: 0 });
  if (withMusic) {
    try {
      await addMusic(store, { mood: style.mood, seed: 1 + Math.floor(Math.random() * 9999) });
    } catch (error) {
      // The style stays applied; say so, since the tab that called does not report this.
      toast(`"${style.name}" style applied, but the music could not be composed.`, 'bad');
      throw error;
    }
  }
  toast(`"${style.name}" style applied. Press Space to watch it.`, 'ok');
}
