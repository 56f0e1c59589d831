// The only ways the interface moves the playhead or starts and stops playback. The engines drawing
// the store rebase their clocks on every seek, so a seek while playing carries on from the new time.
import type { EditorStore } from '../model/store';
import { movieLength } from '../model/timeline';
import { enginesOf } from './panel-engines';

export function seekTo(time: number, store: EditorStore): void {
  const length = movieLength(store.getState().project);
  const t = Math.min(length, Math.max(0, Number.isFinite(time) ? time : 0));
  store.setState({ time: t });
  for (const engine of enginesOf(store)) engine.rebase(t);
}

/** Starts or stops playback; an empty movie does not play. */
export function togglePlay(store: EditorStore): void {
  const state = store.getState();
  if (movieLength(state.project) > 0) store.setState({ playing: !state.playing });
}
