// The one command that sets or clears a clip's transition from the clip before it, used by the clip
// panel and the library's transition tiles.
import { withTransition } from './clip-edits';
import type { EditorStore } from './store';
import type { TransitionKind } from './catalogues';

export interface SetTransitionOptions {
  defaultLength?: number;
  store: EditorStore;
}

/** Sets (or, for null, removes) the transition into that clip as one undo step. */
export function setTransition(clipId: string, kind: TransitionKind | null, { defaultLength, store }: SetTransitionOptions): void {
  store.commit((project) => withTransition(project, clipId, kind, defaultLength));
}
