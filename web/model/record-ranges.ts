// The numbers of records held to what the editor itself can make of them. A project file is outside
// input: a start of 1e308, a speed of 5e-324 or an overlay 1e300 wide would otherwise reach the
// timeline arithmetic and the export graph, which cannot draw or write them. Settings take the
// ranges of their inspector controls; times, which gestures can stretch, a generous ceiling.
import type { AudioItem, ClipVisual, MainClip, Media, OverlayItem, Project, TextItem, TextStyle } from './project';
import { minClipLength } from './project';

/** The latest time, and the longest length, of anything in a movie: 100 hours. */
export const longestTime = 100 * 3600;
/** The shortest length of a text, overlay or sound item: well under what a split or a trim leaves. */
export const shortestItem = 0.05;
/** A main clip's source span the editor can make: at most 600 s of a picture, at least a sliver. */
const longestPicture = 600;
const shortestSpan = 0.001;

const clamp = (x: number, low: number, high: number) => Math.min(high, Math.max(low, x));
const quarterTurn = (x: number) => ([0, 90, 180, 270].includes(x) ? x : 0);
const evenPixels = (x: number, low: number, high: number) => clamp(2 * Math.round(x / 2), low, high);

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
  return {
    ...v,
    rotate: quarterTurn(v.rotate),
    straighten: clamp(v.straighten, -45, 45),
    zoom: clamp(v.zoom, 1, 4),
    panX: clamp(v.panX, -1, 1),
    panY: clamp(v.panY, -1, 1),
    brightness: clamp(v.brightness, -0.5, 0.5),
    contrast: clamp(v.contrast, 0.5, 1.8),
    saturation: clamp(v.saturation, 0, 2.5),
  };
}

/** A main clip in range; an out point at or before the in point becomes the shortest clip. */
export function mainClipInRange(clip: MainClip, media: Media): MainClip {
  const start = clamp(clip.in, 0, longestTime - minClipLength);
  const longest = media.kind === 'image' ? Math.min(longestTime, start + longestPicture) : longestTime;
  const end = clip.out > start ? clip.out : start + minClipLength;
  return {
    ...clip,
    in: start,
    out: clamp(end, start + shortestSpan, longest),
    speed: clamp(clip.speed, 0.25, 8),
    volume: clamp(clip.volume, 0, 2),
    fadeIn: clamp(clip.fadeIn, 0, 5),
    fadeOut: clamp(clip.fadeOut, 0, 5),
    visual: visualInRange(clip.visual),
    transition: clip.transition && { ...clip.transition, duration: clamp(clip.transition.duration, 0, 3) },
  };
}

function styleInRange(s: TextStyle): TextStyle {
  return {
    ...s,
    size: clamp(s.size, 0.02, 0.3),
    weight: clamp(Math.round(s.weight), 100, 900),
    outlineWidth: clamp(s.outlineWidth, 0, 0.5),
    boxOpacity: clamp(s.boxOpacity, 0, 1),
    x: clamp(s.x, 0, 1),
    y: clamp(s.y, 0, 1),
    spacing: clamp(s.spacing, 0, 0.6),
  };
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
  return {
    ...spanInRange(item),
    in: clamp(item.in, 0, longestTime),
    x: clamp(item.x, 0, 1),
    y: clamp(item.y, 0, 1),
    w: clamp(item.w, 0.05, 1),
    opacity: clamp(item.opacity, 0.05, 1),
    fade: clamp(item.fade, 0, 3),
    volume: clamp(item.volume, 0, 2),
  };
}

export function audioInRange(item: AudioItem): AudioItem {
  return {
    ...spanInRange(item),
    in: clamp(item.in, 0, longestTime),
    volume: clamp(item.volume, 0, 2),
    fadeIn: clamp(item.fadeIn, 0, 10),
    fadeOut: clamp(item.fadeOut, 0, 10),
  };
}
