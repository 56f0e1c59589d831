// What every media element of the preview should be doing at one moment: which file it plays,
// whether its item covers the moment, the source time, rate and volume, and where to park it when
// its item starts soon, and which pictures show soon enough to be decoded now. Pure, so the sound
// rules are testable without a web view.
import type { Media, Project } from '../model/project';
import { mediaFile } from '../model/media-file';
import { layoutMain, mediaById, sourceTime } from '../model/timeline';

export interface ElementPlan {
  /** Pool key: a main-clip or overlay id for videos, an audio-item id for sounds. */
  key: string;
  /** The file to play (a path; the engine turns it into a URL). */
  path: string;
  active: boolean;
  /** Source time that belongs to the moment, in seconds. */
  target: number;
  rate: number;
  /** Linear, 1 = as recorded; may exceed 1 (the element holds it to 1). */
  volume: number;
  /** The item starts within the next 1.5 s: park the element at `prerollAt`. */
  preroll: boolean;
  prerollAt: number;
}

export interface PlaybackPlan {
  videos: ElementPlan[];
  audios: ElementPlan[];
  /** Photos shown from the moment to `pictureLookahead` seconds after it, each once. */
  pictures: Media[];
}

/** How long before its start an element is parked at its first frame. */
export const prerollSeconds = 1.5;
/** How far ahead photos are decoded, so that none is decoded on the frame that first draws it. */
export const pictureLookahead = 1;

export function planPlayback(project: Project, time: number): PlaybackPlan {
  const videos: ElementPlan[] = [];
  const pictures = new Set<Media>();
  const showsSoon = (start: number, end: number) => start < time + pictureLookahead && time < end;
  const laidOut = layoutMain(project.main);
  // Looked up once per item, on every frame: by id, not by a walk through the media list.
  const byId = mediaById(project);
  laidOut.forEach((lc, i) => {
    const media = byId.get(lc.clip.mediaId);
    const { clip, start, end } = lc;
    if (media?.kind === 'image' && showsSoon(start, end)) pictures.add(media);
    if (!media || media.kind !== 'video') return;
    let volume = clip.mute ? 0 : clip.volume;
    // Two clips' sounds cross-fade linearly over the overlap of their transition.
    if (lc.trans > 0 && time < start + lc.trans) volume *= (time - start) / lc.trans;
    const next = laidOut[i + 1];
    if (next && next.trans > 0 && time > next.start) volume *= 1 - (time - next.start) / next.trans;
    videos.push({
      key: clip.id,
      path: mediaFile(media, 'preview'),
      active: start <= time && time < end,
      target: sourceTime(lc, time),
      rate: clip.speed,
      volume,
      preroll: start - prerollSeconds < time && time < start,
      prerollAt: clip.in,
    });
  });
  for (const item of project.overlays) {
    const media = byId.get(item.mediaId);
    if (media?.kind === 'image' && showsSoon(item.start, item.start + item.duration)) pictures.add(media);
    if (!media || media.kind !== 'video') continue;
    videos.push({
      key: item.id,
      path: mediaFile(media, 'preview'),
      active: item.start <= time && time < item.start + item.duration,
      target: item.in + time - item.start,
      rate: 1,
      volume: item.volume,
      preroll: item.start - prerollSeconds < time && time < item.start,
      prerollAt: item.in,
    });
  }
  const audios: ElementPlan[] = [];
  for (const item of project.audio) {
    const media = byId.get(item.mediaId);
    if (!media) continue;
    const s = time - item.start;
    const left = Math.max(0.1, media.duration - item.in);
    let volume = item.volume;
    if (item.fadeIn > 0 && s < item.fadeIn) volume *= Math.max(0, s / item.fadeIn);
    if (item.fadeOut > 0 && s > item.duration - item.fadeOut) volume *= Math.max(0, (item.duration - s) / item.fadeOut);
    // A sound stretched past its recording starts again from its in point.
    const loops = item.loop || item.duration > left;
    audios.push({
      key: item.id,
      path: mediaFile(media, 'preview'),
      active: 0 <= s && s < item.duration,
      target: item.in + (loops ? ((s % left) + left) % left : s),
      rate: 1,
      volume,
      preroll: -prerollSeconds < s && s < 0,
      prerollAt: item.in,
    });
  }
  return { videos, audios, pictures: [...pictures] };
}

/** Pixels on the long side of the preview canvas, whatever the movie's shape. */
export const previewLongSide = 960;

/** The preview canvas: `previewLongSide` pixels on the long side, the project's shape. */
export function previewCanvasSize(project: Pick<Project, 'width' | 'height'>): { width: number; height: number } {
  const long = previewLongSide;
  if (project.width >= project.height) return { width: long, height: Math.round((long * project.height) / project.width) };
  return { width: Math.round((long * project.width) / project.height), height: long };
}
