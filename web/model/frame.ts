// What is on screen at one moment of the movie, as plain records: the background, the main clip
// or the two clips of a transition, the picture-in-picture items and the titles, each with the
// time it shows and how far its fades and entrances have come. The compositor, the still for the
// upload kit and the device export's frame source draw from it; the export graph takes the same
// spans and fade lengths. Pure: no drawing, no loading.
import type { Media, OverlayItem, Project, TextItem, TextStyle } from './project';
import { projectFields, transitionFields, valueOr } from './record-fields';
import { findMedia, layoutMain, mainAt, sourceTime, type LaidOutClip } from './timeline';

/** Share of the frame a sliding title travels during its entrance. */
export const textSlideAmount = 0.06;

/** Seconds a title takes to fade in, and again to fade out. */
export function textFadeLength(duration: number): number {
  return Math.min(0.5, duration / 4);
}

/** Seconds a picture-in-picture item takes to fade in, and again to fade out: at most a third of its time. */
export function overlayFadeLength(item: Pick<OverlayItem, 'duration' | 'fade'>): number {
  return Math.min(item.fade, item.duration / 3);
}

/** Opacity at `t` seconds into the item: its own opacity, faded in and out. */
export function overlayOpacity(item: Pick<OverlayItem, 'duration' | 'fade' | 'opacity'>, t: number): number {
  const d = item.duration;
  const f = overlayFadeLength(item);
  const ramp = f > 0 ? Math.min(1, Math.max(0, Math.min(t / f, (d - t) / f))) : 1;
  return item.opacity * ramp;
}

/** A title's look at one moment: its opacity and its entrance offset as shares of the frame's width and height. */
export interface TitleAnimation {
  alpha: number;
  x: number;
  y: number;
}

// NaN (a zero-length item at its own start) counts as 0: invisible rather than undefined.
function unit(x: number): number {
  return x > 0 ? Math.min(1, x) : 0;
}

/** Fades in and out over `textFadeLength`; slides enter by 6 % of the frame, eased by (1 - progress)^2. */
export function titleAnimation(
  item: Pick<TextItem, 'duration'> & { style: Pick<TextStyle, 'anim'> },
  t: number,
): TitleAnimation {
  if (item.style.anim === 'none') return { alpha: 1, x: 0, y: 0 };
  const d = item.duration;
  const L = textFadeLength(d);
  const alpha = unit(Math.min(t / L, (d - t) / L));
  const e = (1 - unit(t / L)) ** 2;
  switch (item.style.anim) {
    case 'slide-left':
      return { alpha, x: textSlideAmount * e, y: 0 };
    case 'slide-right':
      return { alpha, x: -textSlideAmount * e, y: 0 };
    case 'slide-up':
      return { alpha, x: 0, y: textSlideAmount * e };
    default:
      return { alpha, x: 0, y: 0 };
  }
}

/** Where an item is on the time line: from `start`, up to but not including `end`. */
export interface Span {
  start: number;
  end: number;
}

export function itemSpan(item: Pick<OverlayItem | TextItem, 'start' | 'duration'>): Span {
  return { start: item.start, end: item.start + item.duration };
}

const within = (span: Span, t: number) => span.start <= t && t < span.end;

/** A main clip at one moment. */
export interface ClipLayer {
  clip: LaidOutClip['clip'];
  /** Its media record; absent when the media is gone (the clip then shows the background). */
  media: Media | undefined;
  /** Seconds since the clip began, and its whole length on the time line. */
  elapsed: number;
  length: number;
  /** The moment of its media file that shows. */
  sourceTime: number;
}

export interface TransitionLayer {
  /** The transition kind, as stored on the clip it leads into (`fade` when none is stored). */
  kind: string;
  /** From 0 at its start towards 1 at its end. */
  progress: number;
  /** The clip the transition leads into; `Frame.clip` is the one it leaves. */
  to: ClipLayer;
}

export interface OverlayLayer {
  item: OverlayItem;
  media: Media;
  elapsed: number;
  sourceTime: number;
  /** Its opacity with the fades applied. */
  opacity: number;
}

export interface TitleLayer {
  item: TextItem;
  elapsed: number;
  animation: TitleAnimation;
}

export interface Frame {
  time: number;
  /** The background colour, "#rrggbb". */
  background: string;
  /** The main clip playing, or null where the main track has none. */
  clip: ClipLayer | null;
  /** The transition running from `clip` into the next, if one is. */
  transition: TransitionLayer | null;
  /** Picture-in-picture items whose media is known, in the project's order (drawn in that order). */
  overlays: OverlayLayer[];
  /** Titles in the project's order. */
  titles: TitleLayer[];
}

function clipLayer(project: Project, placed: LaidOutClip, t: number): ClipLayer {
  return {
    clip: placed.clip,
    media: findMedia(project, placed.clip.mediaId),
    elapsed: t - placed.start,
    length: placed.end - placed.start,
    sourceTime: sourceTime(placed, t),
  };
}

/** The layers on screen at time `t`, in seconds. Ends are exclusive: an item ending at t is gone. */
export function frameAt(project: Project, t: number): Frame {
  const now = mainAt(layoutMain(project.main), t);
  const overlays: OverlayLayer[] = [];
  for (const item of project.overlays) {
    if (!within(itemSpan(item), t)) continue;
    const media = findMedia(project, item.mediaId);
    if (!media) continue;
    const elapsed = t - item.start;
    overlays.push({ item, media, elapsed, sourceTime: item.in + elapsed, opacity: overlayOpacity(item, elapsed) });
  }
  const titles: TitleLayer[] = [];
  for (const item of project.texts) {
    if (!within(itemSpan(item), t)) continue;
    const elapsed = t - item.start;
    titles.push({ item, elapsed, animation: titleAnimation(item, elapsed) });
  }
  return {
    time: t,
    background: valueOr(projectFields.background, project.background),
    clip: now ? clipLayer(project, now.a, t) : null,
    transition: now?.b
      ? { kind: now.b.clip.transition?.kind ?? transitionFields.kind.initial, progress: now.p, to: clipLayer(project, now.b, t) }
      : null,
    overlays,
    titles,
  };
}
