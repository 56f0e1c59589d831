// Transitions set or cleared for the whole movie at once, each one undo step.
import { mapMain } from './item-edits';
import type { Project } from './project';

/** The length of the cross-fade put between all clips, in seconds. */
export const crossFadeAllLength = 1;

/** Every clip but the first gets a one-second cross-fade, replacing whatever it had. */
export function crossFadeAll(project: Project): Project {
  return mapMain((clip, index) =>
    index === 0 || (clip.transition?.kind === 'fade' && clip.transition.duration === crossFadeAllLength)
      ? clip
      : { ...clip, transition: { kind: 'fade', duration: crossFadeAllLength } },
  )(project);
}

/** Straight cuts everywhere. */
export function removeAllTransitions(project: Project): Project {
  return mapMain((clip) => (clip.transition === null ? clip : { ...clip, transition: null }))(project);
}
