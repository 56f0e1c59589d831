// The changes the timeline's gestures make, as pure functions of the project and of the item as it
// was at the press. Offsets are measured from the press, so a long drag accumulates no error.
import type { AudioItem, MainClip, Media, OverlayItem, Project, TextItem } from '../model/project';
import { minClipLength, photoLength } from '../model/record-fields';
import { itemList, type ItemList } from '../model/item-edits';
import { layoutMain } from '../model/timeline';

export type ItemKind = 'text' | 'overlay' | 'audio';
export type TimedItem = TextItem | OverlayItem | AudioItem;
export type Side = 'l' | 'r';

/** Snapping reaches this far, in pixels. */
export const snapPixels = 8;

export function itemsOf(project: Project, kind: ItemKind): TimedItem[] {
  return project[itemList(kind) as Exclude<ItemList, 'main'>];
}

/** In and out points of a main clip trimmed by `d` seconds of timeline from its press state. */
export function trimmedMainClip(clip: MainClip, media: Media | undefined, side: Side, d: number): Pick<MainClip, 'in' | 'out'> {
  if (media?.kind === 'image') {
    const pressLength = clip.out - clip.in;
    const length = Math.max(minClipLength, Math.min(photoLength.max, pressLength + (side === 'r' ? d : -d)));
    return { in: 0, out: length };
  }
  // One second of timeline is `speed` seconds of source.
  const sourceEnd = media ? media.duration : clip.out;
  if (side === 'l') return { in: Math.max(0, Math.min(clip.out - minClipLength * clip.speed, clip.in + d * clip.speed)), out: clip.out };
  return { in: clip.in, out: Math.max(clip.in + minClipLength * clip.speed, Math.min(sourceEnd, clip.out + d * clip.speed)) };
}

export interface SnapContext {
  /** The playhead, seconds. */
  playhead: number;
  /** Pixels per second. */
  zoom: number;
}

/** The first edge within 8 pixels of the time, in a fixed order of candidates; else the time itself. */
export function snappedTime(time: number, project: Project, excludedId: string | null, context: SnapContext): number {
  const near = (c: number) => Math.abs(c - time) * context.zoom < snapPixels;
  if (near(0)) return 0;
  if (near(context.playhead)) return context.playhead;
  for (const lc of layoutMain(project.main)) {
    if (near(lc.start)) return lc.start;
    if (near(lc.end)) return lc.end;
  }
  for (const list of [project.texts, project.overlays, project.audio] as const) {
    for (const item of list) {
      if (item.id === excludedId) continue;
      if (near(item.start)) return item.start;
      if (near(item.start + item.duration)) return item.start + item.duration;
    }
  }
  return time;
}

type Snap = (time: number) => number;

/** New start of an item moved by `d` seconds from its press state: its start snaps, else its end. */
export function movedStart(item: Pick<TimedItem, 'start' | 'duration'>, d: number, snap: Snap): number {
  const start = Math.max(0, item.start + d);
  const snappedStart = snap(start);
  if (snappedStart !== start) return Math.max(0, snappedStart);
  const end = start + item.duration;
  const snappedEnd = snap(end);
  if (snappedEnd !== end) return Math.max(0, snappedEnd - item.duration);
  return start;
}

export interface TrimSubject {
  item: TimedItem;
  kind: ItemKind;
  /** The item's media, when it has one and it exists. */
  media?: Media;
}

/** Fields of an item trimmed at one edge by `d` seconds from its press state; the other edge stays. */
export function trimmedItem({ item, kind, media }: TrimSubject, side: Side, d: number, snap: Snap): Partial<TimedItem> {
  const { start, duration } = item;
  const inPoint = 'in' in item ? item.in : undefined;
  // A photo has no source time to move with its left edge.
  const movesIn = inPoint !== undefined && media?.kind !== 'image';
  const hold = (n: number) => {
    let held = Math.max(-start, Math.min(duration - minClipLength, n));
    if (movesIn) held = Math.max(-inPoint, held);
    return held;
  };
  if (side === 'l') {
    let n = hold(d);
    n = hold(snap(start + n) - start);
    const fields: Partial<OverlayItem> = { start: start + n, duration: duration - n };
    if (movesIn) fields.in = inPoint + n;
    return fields;
  }
  let end = snap(start + Math.max(minClipLength, duration + d));
  // A video overlay cannot run past the end of its source.
  if (kind === 'overlay' && media?.kind === 'video') end = Math.min(end, start + media.duration - (inPoint ?? 0));
  return { duration: Math.max(minClipLength, end - start) };
}
