// Where things are in time. The main track stores no start times: a clip's place follows from the
// lengths of the clips before it and the transitions between them. Text, overlay and sound items
// carry their own start. Everything here is pure, except that splits draw new record ids.
import { makeId } from './ids';
import type { AudioItem, ClipTransition, MainClip, Media, OverlayItem, Project, TextItem } from './project';
import { minClipLength } from './project';

/** One main clip placed on the movie's time line. */
export interface LaidOutClip {
  clip: MainClip;
  /** Position in the project's `main` list. */
  index: number;
  start: number;
  end: number;
  /** Seconds it overlaps the previous clip; 0 for the first clip and for cuts. */
  trans: number;
}

/** What plays at one moment: `a`, and `b` only while the transition into it runs, with progress `p`. */
export interface ClipPair {
  a: LaidOutClip;
  b?: LaidOutClip;
  p: number;
}

/** Items whose splits keep their own start; overlays and sound items also carry an in point. */
export type TimedItem = TextItem | OverlayItem | AudioItem;

/** Items closer than this to an edge are not split: the piece would be too short to grab. */
const splitMargin = 0.2;

/** A transition never takes more than this share of either clip it joins. */
const maxTransitionShare = 0.9;

export function clipLength(clip: MainClip): number {
  return Math.max(minClipLength, (clip.out - clip.in) / clip.speed);
}

export function transitionOverlap(transition: ClipTransition | null, previousLength: number, length: number): number {
  if (!transition) return 0;
  const overlap = Math.min(transition.duration, maxTransitionShare * previousLength, maxTransitionShare * length);
  return Math.max(0, overlap);
}

export function layoutMain(main: readonly MainClip[]): LaidOutClip[] {
  const laidOut: LaidOutClip[] = new Array(main.length);
  let end = 0;
  let previousLength = 0;
  for (let index = 0; index < main.length; index++) {
    const clip = main[index];
    const length = clipLength(clip);
    const trans = index === 0 ? 0 : transitionOverlap(clip.transition, previousLength, length);
    const start = Math.max(0, end - trans);
    end = start + length;
    previousLength = length;
    laidOut[index] = { clip, index, start, end, trans };
  }
  return laidOut;
}

export function mainTrackEnd(project: Project): number {
  const laidOut = layoutMain(project.main);
  return laidOut.length === 0 ? 0 : laidOut[laidOut.length - 1].end;
}

export function movieLength(project: Project): number {
  let length = mainTrackEnd(project);
  for (const list of [project.texts, project.overlays, project.audio] as const) {
    for (const item of list) length = Math.max(length, item.start + item.duration);
  }
  return length;
}

/** The clip playing at time t, with the next one while the transition into it runs; ends are exclusive. */
export function mainAt(laidOut: readonly LaidOutClip[], t: number): ClipPair | null {
  for (let i = 0; i < laidOut.length; i++) {
    const a = laidOut[i];
    if (!(a.start <= t && t < a.end)) continue;
    const b = laidOut[i + 1];
    if (b && b.trans > 0 && t >= b.start) return { a, b, p: (t - b.start) / b.trans };
    return { a, p: 0 };
  }
  return null;
}

export function sourceTime(laidOut: LaidOutClip, t: number): number {
  return laidOut.clip.in + (t - laidOut.start) * laidOut.clip.speed;
}

export function findMedia(project: Project, mediaId: string): Media | undefined {
  return project.media.find((media) => media.id === mediaId);
}

/** Every media record by its id, the first of an id as findMedia answers: for lookups over long lists. */
export function mediaById(project: Project): Map<string, Media> {
  const byId = new Map<string, Media>();
  for (const media of project.media) if (!byId.has(media.id)) byId.set(media.id, media);
  return byId;
}

export interface TimeFormat {
  /** Adds the frame within the second (00:05.12). */
  withFrames?: boolean;
  /** Frames per second for the frame number; 30 by default. */
  fps?: number;
}

/** Minutes and seconds (03:07), with hours from one hour up (1:02:03), optionally with the frame (00:05.12). */
export function formatTime(seconds: number, { withFrames = false, fps = 30 }: TimeFormat = {}): string {
  const s = Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
  const whole = Math.floor(s);
  const h = Math.floor(whole / 3600);
  const m = Math.floor(whole / 60) % 60;
  const sec = whole % 60;
  const pad = (n: number) => String(n).padStart(2, '0');
  let text = h > 0 ? `${h}:${pad(m)}:${pad(sec)}` : `${pad(m)}:${pad(sec)}`;
  if (withFrames) {
    // 1.2 s minus its whole second is 0.19999…; without the nudge frame 6 at 30 fps would read 05.
    const frame = Math.floor((s - whole) * fps + 1e-6);
    text += `.${pad(Math.min(frame, Math.max(0, Math.ceil(fps) - 1)))}`;
  }
  return text;
}

/** Cuts the main clip under t in two; returns the same project when no clip is far enough from its edges. */
export function splitMainAt(project: Project, t: number): Project {
  const target = layoutMain(project.main).find((lc) => lc.start + splitMargin < t && t < lc.end - splitMargin);
  if (!target) return project;
  const at = sourceTime(target, t);
  const { clip } = target;
  const first: MainClip = { ...clip, out: at, fadeOut: 0 };
  const second: MainClip = { ...clip, id: makeId('m'), in: at, fadeIn: 0, transition: null };
  const main = project.main.slice();
  main.splice(target.index, 1, first, second);
  return { ...project, main };
}

/** Cuts the item with that id at t in two; returns the same list when t is too near its edges. */
export function splitItemAt<T extends TimedItem>(items: T[], id: string, t: number): T[] {
  const index = items.findIndex((item) => item.id === id);
  const item = items[index];
  if (!item || t <= item.start + splitMargin || t >= item.start + item.duration - splitMargin) return items;
  const end = item.start + item.duration;
  const first: T = { ...item, duration: t - item.start };
  const second: T = { ...item, id: makeId('s'), start: t, duration: end - t };
  if ('in' in item) (second as OverlayItem | AudioItem).in = item.in + (t - item.start);
  const next = items.slice();
  next.splice(index, 1, first, second);
  return next;
}
