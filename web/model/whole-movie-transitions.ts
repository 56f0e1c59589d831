// Transitions set or cleared for the whole movie at once, each one undo step.
import type { MainClip, Project } from './project';

/** The length of the cross-fade put between all clips, in seconds. */
export const crossFadeAllLength = 1;

function withMain(project: Project, change: (clip: MainClip, index: number) => MainClip): Project {
  let touched = false;
  const main = project.main.map((clip, index) => {
    const next = change(clip, index);
    if (next !== clip) touched = true;
    return next;
  });
  return touched ? { ...project, main } : project;
}

/** Every clip but the first gets a one-second cross-fade, replacing whatever it had. */
export function crossFadeAll(project: Project): Project {
  return withMain(project, (clip, index) =>
    index === 0 || (clip.transition?.kind === 'fade' && clip.transition.duration === crossFadeAllLength)
      ? clip
      : { ...clip, transition: { kind: 'fade', duration: crossFadeAllLength } },
  );
}

/** Straight cuts everywhere. */
export function removeAllTransitions(project: Project): Project {
  return withMain(project, (clip) => (clip.transition === null ? clip : { ...clip, transition: null }));
}
