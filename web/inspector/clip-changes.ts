// The clip panel's edits that reach beyond one field: quarter turns, and copying one clip's
// transition or look to every clip. Each returns the project unchanged when there is nothing to do.
import type { ClipTransition, ClipVisual, MainClip } from '../model/project';
import type { ProjectChange } from '../model/store';
import { mergeFields } from './updaters';

/** A quarter turn clockwise (90) or anticlockwise (-90), folded into 0..359 so only 0, 90, 180 and 270 occur. */
export function turned(rotate: number, by: 90 | -90): number {
  return (((rotate + by) % 360) + 360) % 360;
}

/** The fields "Apply to all clips" copies: the look and the three colour sliders, nothing else. */
export const lookFields = ['look', 'brightness', 'contrast', 'saturation'] as const satisfies readonly (keyof ClipVisual)[];

function sameTransition(a: ClipTransition | null, b: ClipTransition | null): boolean {
  return a === b || (a !== null && b !== null && a.kind === b.kind && a.duration === b.duration);
}

function mapMain(change: (clip: MainClip, index: number) => MainClip): ProjectChange {
  return (project) => {
    const main = project.main.map(change);
    return main.every((clip, i) => clip === project.main[i]) ? project : { ...project, main };
  };
}

/** Every clip but the first gets a copy of that clip's transition, or a straight cut when it has none. */
export function withTransitionOnAll(clipId: string): ProjectChange {
  return (project) => {
    const source = project.main.find((clip) => clip.id === clipId);
    if (!source) return project;
    const transition = source.transition;
    return mapMain((clip, index) =>
      index === 0 || sameTransition(clip.transition, transition) ? clip : { ...clip, transition: transition && { ...transition } },
    )(project);
  };
}

/** Every clip, the first included, gets that clip's look and colour values; its other visual fields stay. */
export function withLookOnAll(clipId: string): ProjectChange {
  return (project) => {
    const source = project.main.find((clip) => clip.id === clipId);
    if (!source) return project;
    const look = Object.fromEntries(lookFields.map((field) => [field, source.visual[field]])) as Partial<ClipVisual>;
    return mapMain((clip) => {
      const visual = mergeFields(clip.visual, look);
      return visual === clip.visual ? clip : { ...clip, visual };
    })(project);
  };
}
