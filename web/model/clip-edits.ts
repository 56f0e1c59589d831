// Edits of the main track's clips: transitions, looks, orientation and order. Each returns the
// project itself when there is nothing to do.
import type { ClipTransition, ClipVisual, MainClip, Media, Project } from './project';
import { findMedia, layoutMain } from './timeline';
import { mapMain, mergeFields, withClip, type ProjectEdit } from './item-edits';
import { transitionFields } from './record-fields';
import type { TransitionKind } from './catalogues';

/** The project with that clip's transition set to `kind`, or removed for null. The first clip never
 * gets one; changing the kind keeps the length the user chose. */
export function withTransition(project: Project, clipId: string, kind: TransitionKind | null, defaultLength = transitionFields.duration.initial): Project {
  if (project.main.findIndex((clip) => clip.id === clipId) <= 0) return project;
  return withClip(clipId, (clip) => {
    if (kind === null) return clip.transition === null ? clip : { ...clip, transition: null };
    if (clip.transition?.kind === kind) return clip;
    return { ...clip, transition: { kind, duration: clip.transition?.duration ?? defaultLength } };
  })(project);
}

/** A quarter turn clockwise (90) or anticlockwise (-90), folded into 0..359 so only 0, 90, 180 and 270 occur. */
export function turned(rotate: number, by: 90 | -90): number {
  return (((rotate + by) % 360) + 360) % 360;
}

/** The fields "Apply to all clips" copies: the look and the three colour sliders, nothing else. */
export const lookFields = ['look', 'brightness', 'contrast', 'saturation'] as const satisfies readonly (keyof ClipVisual)[];

function sameTransition(a: ClipTransition | null, b: ClipTransition | null): boolean {
  return a === b || (a !== null && b !== null && a.kind === b.kind && a.duration === b.duration);
}

/** Every clip but the first gets a copy of that clip's transition, or a straight cut when it has none. */
export function withTransitionOnAll(clipId: string): ProjectEdit {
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
export function withLookOnAll(clipId: string): ProjectEdit {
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

/** The edit that sets that clip's straightening, in degrees. */
export function withStraighten(clipId: string, straighten: number): ProjectEdit {
  return withClip(clipId, (clip) => {
    const visual = mergeFields(clip.visual, { straighten });
    return visual === clip.visual ? clip : { ...clip, visual };
  });
}

function isPortrait(w: number, h: number): boolean {
  return h > w;
}

function shownPortrait(media: Media, rotate: number): boolean {
  const sideways = rotate === 90 || rotate === 270;
  return sideways ? isPortrait(media.height, media.width) : isPortrait(media.width, media.height);
}

/** Clips shown in the other orientation than the movie get the blurred background. */
export function withSidewaysBlurred(project: Project): Project {
  const moviePortrait = isPortrait(project.width, project.height);
  return mapMain((clip) => {
    const media = findMedia(project, clip.mediaId);
    if (!media || shownPortrait(media, clip.visual.rotate) === moviePortrait || clip.visual.fit === 'blur') return clip;
    return { ...clip, visual: { ...clip.visual, fit: 'blur' as const } };
  })(project);
}

/** Where a clip lands when dropped at a time: before every clip whose midpoint lies after it. */
export function mainIndexAt(main: readonly MainClip[], time: number): number {
  return layoutMain(main).filter((lc) => (lc.start + lc.end) / 2 < time).length;
}

/** The main list with the clip moved to the place the pointer time gives; the same project when it stays. */
export function reorderMain(project: Project, clipId: string, pointerTime: number): Project {
  const index = project.main.findIndex((clip) => clip.id === clipId);
  if (index < 0) return project;
  const rest = project.main.filter((clip) => clip.id !== clipId);
  const target = mainIndexAt(rest, pointerTime);
  if (target === index) return project;
  const clip = project.main[index];
  const main = rest.slice();
  // The first clip has nothing to come from.
  main.splice(target, 0, target === 0 ? { ...clip, transition: null } : clip);
  return { ...project, main };
}
