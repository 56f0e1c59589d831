// The only ways the interface moves the playhead or starts and stops playback. The engine rebases
// its clock on every seek, so a seek while playing carries on from the new time.
import type { EditorStore } from '../model/store';
import { editorStore } from '../model/store';
import { movieLength } from '../model/timeline';
import { previewEngine } from './engine';

export interface Rebaser {
  rebase(time: number): void;
}

export function seekTo(time: number, store: EditorStore = editorStore, engine: Rebaser = previewEngine): void {
  const length = movieLength(store.getState().project);
  const t = Math.min(length, Math.max(0, Number.isFinite(time) ? time : 0));
  store.setState({ time: t });
  engine.rebase(t);
}

/** Starts or stops playback; an empty movie does not play. */
export function togglePlay(store: EditorStore = editorStore): void {
  const state = store.getState();
  if (movieLength(state.project) > 0) store.setState({ playing: !state.playing });
}
