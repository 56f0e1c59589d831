// The apply-style command: one undo step that styles the whole movie, then optionally music in
// the style's mood with a new seed.
import { commit, getState, setState } from '../model/store';
import { toast } from '../model/toasts';
import { applyQuickStyle, type QuickMovieStyle } from '../generate/quick-movie';
import { addMusic } from './add-music';

export async function applyStyle(style: QuickMovieStyle, titleText: string, withMusic: boolean): Promise<void> {
  if (getState().project.main.length === 0) {
    toast('Add some photos or videos to the timeline first, then pick a style.');
    return;
  }
  commit((project) => applyQuickStyle(project, style, titleText));
  setState({ time: 0 });
  if (withMusic) {
    try {
      await addMusic({ mood: style.mood, seed: 1 + Math.floor(Math.random() * 9999) });
    } catch (error) {
      // The style stays applied; say so, since the tab that called does not report this.
      toast(`"${style.name}" style applied, but the music could not be composed.`, 'bad');
      throw error;
    }
  }
  toast(`"${style.name}" style applied. Press Space to watch it.`, 'ok');
}
