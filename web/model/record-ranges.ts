// The numbers of records held to what the editor itself can make of them. A project file is outside
// input: a start of 1e308, a speed of 5e-324 or an overlay 1e300 wide would otherwise reach the
// timeline arithmetic and the export graph, which cannot draw or write them. Settings take the
// ranges of their inspector controls; times, which gestures can stretch, a generous ceiling.
import type { AudioItem, ClipVisual, MainClip, Media, OverlayItem, Project, TextItem, TextStyle } from './project';
import {
  clipFields, longestTime, minClipLength, overlayFields, photoLength, shortestItem, soundFields, styleFields,
  transitionFields, visualFields, type Fields,
} from './record-fields';

/** A main clip's source span can be a sliver, never nothing. */
const shortestSpan = 0.001;

const clamp = (x: number, low: number, high: number) => Math.min(high, Math.max(low, x));
const quarterTurn = (x: number) => ([0, 90, 180, 270].includes(x) ? x : 0);
const evenPixels = (x: number, low: number, high: number) => clamp(2 * Math.round(x / 2), low, high);

/** The record with each of the named fields held to its range. */
function clampFields<T extends object>(record: T, fields: Fields<T>): T {
  const out = { ...record };
  for (const key of Object.keys(fields) as (keyof T)[]) {
    const { min, max } = fields[key]!;
    out[key] = clamp(record[key] as number, min, max) as T[keyof T];
  }
  return out;
}

export function projectSettingsInRange(project: Project): Pick<Project, 'width' | 'height' | 'fps'> {
  return {
    width: evenPixels(project.width, 320, 7680),
    height: evenPixels(project.height, 320, 7680),
    fps: clamp(project.fps, 24, 60),
  };
}

export function mediaInRange(media: Media): Media {
  return {
    ...media,
    duration: clamp(media.duration, 0, longestTime),
    width: clamp(Math.round(media.width), 0, 65536),
    height: clamp(Math.round(media.height), 0, 65536),
    rotation: quarterTurn(media.rotation),
    fps: clamp(media.fps, 0, 1000),
  };
}

function visualInRange(v: ClipVisual): ClipVisual {
  return { ...clampFields(v, visualFields), rotate: quarterTurn(v.rotate) };
}

/** A main clip in range; an out point at or before the in point becomes the shortest clip. */
export function mainClipInRange(clip: MainClip, media: Media): MainClip {
  const start = clamp(clip.in, 0, longestTime - minClipLength);
  const longest = media.kind === 'image' ? Math.min(longestTime, start + photoLength.max) : longestTime;
  const end = clip.out > start ? clip.out : start + minClipLength;
  return {
    ...clampFields(clip, clipFields),
    in: start,
    out: clamp(end, start + shortestSpan, longest),
    visual: visualInRange(clip.visual),
    transition: clip.transition && clampFields(clip.transition, transitionFields),
  };
}

function styleInRange(s: TextStyle): TextStyle {
  return clampFields({ ...s, weight: Math.round(s.weight) }, styleFields);
}

/** Where an item sits on the movie's time line, in range. */
function spanInRange<T extends { start: number; duration: number }>(item: T): T {
  const start = clamp(item.start, 0, longestTime - shortestItem);
  return { ...item, start, duration: clamp(item.duration, shortestItem, longestTime - start) };
}

export function textInRange(text: TextItem): TextItem {
  return { ...spanInRange(text), style: styleInRange(text.style) };
}

export function overlayInRange(item: OverlayItem): OverlayItem {
  return { ...clampFields(spanInRange(item), overlayFields), in: clamp(item.in, 0, longestTime) };
}

export function audioInRange(item: AudioItem): AudioItem {
  return { ...clampFields(spanInRange(item), soundFields[item.track]), in: clamp(item.in, 0, longestTime) };
}
