// The one command that sets or clears a clip's transition from the clip before it, used by the clip
// panel and the library's transition tiles. The first clip never gets one; changing the kind keeps
// the length the user chose.
import type { Project } from '../model/project';
import { editorStore, type EditorStore } from '../model/store';
import { transitionFields } from '../model/record-fields';
import { withClip } from './updaters';

/** The length a new transition gets, in seconds. */
export const defaultTransitionLength = transitionFields.duration.initial;

/** The project with that clip's transition set to `kind`, or removed for null. */
export function withTransition(project: Project, clipId: string, kind: string | null, defaultLength = defaultTransitionLength): Project {
  if (project.main.findIndex((clip) => clip.id === clipId) <= 0) return project;
  return withClip(clipId, (clip) => {
    if (kind === null) return clip.transition === null ? clip : { ...clip, transition: null };
    if (clip.transition?.kind === kind) return clip;
    return { ...clip, transition: { kind, duration: clip.transition?.duration ?? defaultLength } };
  })(project);
}

export interface SetTransitionOptions {
  defaultLength?: number;
  store?: EditorStore;
}

/** Sets (or, for null, removes) the transition into that clip as one undo step. */
export function setTransition(clipId: string, kind: string | null, { defaultLength, store = editorStore }: SetTransitionOptions = {}): void {
  store.commit((project) => withTransition(project, clipId, kind, defaultLength));
}
