// The numbers of records held to what the editor itself can make of them. A project file is outside
// input: a start of 1e308, a speed of 5e-324 or an overlay 1e300 wide would otherwise reach the
// timeline arithmetic and the export graph, which cannot draw or write them. Settings take the
// ranges of their inspector controls; times, which gestures can stretch, a generous ceiling.
import type { AudioItem, ClipVisual, MainClip, Media, OverlayItem, Project, TextItem, TextStyle } from './project';
import {
  clipFields, longestTime, mediaFields, minClipLength, numberFields, overlayFields, photoLength, projectFields, shortestItem,
  soundFields, styleFields, transitionFields, visualFields, type Schema,
} from './record-fields';

/** A main clip's source span can be a sliver, never nothing. */
const shortestSpan = 0.001;

const clamp = (x: number, low: number, high: number) => Math.min(high, Math.max(low, x));

/** The record with each number field of its table held to its range. */
function clampFields<T extends object>(record: T, schema: Schema): T {
  const out = { ...record } as Record<string, unknown>;
  for (const [key, { min, max }] of numberFields(schema)) out[key] = clamp(out[key] as number, min, max);
  return out as T;
}

/** The movie's size in even pixels, which the encoders need, and its frame rate. */
export function projectSettingsInRange(project: Project): Pick<Project, 'width' | 'height' | 'fps'> {
  const even = { width: 2 * Math.round(project.width / 2), height: 2 * Math.round(project.height / 2), fps: project.fps };
  return clampFields(even, projectFields);
}

export function mediaInRange(media: Media): Media {
  return clampFields({ ...media, width: Math.round(media.width), height: Math.round(media.height) }, mediaFields);
}

function visualInRange(v: ClipVisual): ClipVisual {
  return clampFields(v, visualFields);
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
