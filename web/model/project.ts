// The project document: plain records with no behaviour. Every edit builds new records and a new
// Project, so any earlier Project value stays valid for undo. The project file is this tree as
// JSON, so key names and the key order the factories produce are also the file's.
import { makeId } from './ids';
import type { FitMode, Motion, TextAnim } from './catalogues';
import { clipFields, minClipLength, overlayFields, overlayPhotoLength, photoLength, soundFields, styleFields, titleLength, visualFields } from './record-fields';

export type MediaKind = 'video' | 'image' | 'audio';
export type MediaStatus = 'processing' | 'ready' | 'failed';

/** What the user is told about a media file that failed preparation: it cannot be used in the movie. */
export const unreadableText = (name: string): string => `${name} cannot be read: replace or remove it`;

export interface Media {
  id: string;
  /** Absolute path; for media generated outside the desktop shell a data: URL. */
  path: string;
  name: string;
  kind: MediaKind;
  /** Seconds; 0 for a picture. */
  duration: number;
  /** Size as shown, after the file's rotation; 0 for sound. */
  width: number;
  height: number;
  /** 0, 90, 180 or 270, as recorded in the file. */
  rotation: number;
  /** Rounded to two decimals, 30 when unknown, 0 for generated music. */
  fps: number;
  hasAudio: boolean;
  status: MediaStatus;
  work?: string;
  thumb?: string;
  proxy?: string;
  wave?: string;
  /** Generated media only: the backdrop's display name, `flow` or `music`. */
  template?: string;
}

export type { FitMode, Motion, TextAnim } from './catalogues';

export interface ClipVisual {
  rotate: number;
  straighten: number;
  flipH: boolean;
  flipV: boolean;
  fit: FitMode;
  zoom: number;
  panX: number;
  panY: number;
  look: string;
  brightness: number;
  contrast: number;
  saturation: number;
  motion: Motion;
  stabilize: boolean;
}

export interface ClipTransition {
  /** A transition id, which is an FFmpeg xfade transition name. */
  kind: string;
  duration: number;
}

export interface MainClip {
  id: string;
  mediaId: string;
  in: number;
  out: number;
  speed: number;
  volume: number;
  mute: boolean;
  fadeIn: number;
  fadeOut: number;
  visual: ClipVisual;
  /** Transition from the previous clip into this one; null is a cut; ignored on the first clip. */
  transition: ClipTransition | null;
}

export type TextAlign = 'left' | 'center' | 'right';
export type TextRole = 'title' | 'chapter' | 'caption';

export interface TextStyle {
  font: string;
  /** Letter height as a fraction of the frame height. */
  size: number;
  weight: number;
  italic: boolean;
  color: string;
  outline: string | null;
  /** Outline thickness as a fraction of the letter size. */
  outlineWidth: number;
  shadow: boolean;
  box: string | null;
  boxOpacity: number;
  align: TextAlign;
  x: number;
  y: number;
  uppercase: boolean;
  /** Extra space between letters as a fraction of the letter size. */
  spacing: number;
  anim: TextAnim;
}

export interface TextItem {
  id: string;
  start: number;
  duration: number;
  text: string;
  role: TextRole;
  style: TextStyle;
}

export interface OverlayItem {
  id: string;
  mediaId: string;
  start: number;
  in: number;
  duration: number;
  /** Centre and width as fractions of the frame; the height follows the media's shape. */
  x: number;
  y: number;
  w: number;
  opacity: number;
  fade: number;
  volume: number;
}

export type AudioTrack = 'voice' | 'music';

export interface AudioItem {
  id: string;
  mediaId: string;
  track: AudioTrack;
  start: number;
  in: number;
  duration: number;
  volume: number;
  fadeIn: number;
  fadeOut: number;
  loop: boolean;
}

export interface Project {
  version: 1;
  name: string;
  width: number;
  height: number;
  fps: number;
  background: string;
  duckMusic: boolean;
  normalize: boolean;
  media: Media[];
  main: MainClip[];
  texts: TextItem[];
  overlays: OverlayItem[];
  audio: AudioItem[];
}

export type SelectionKind = 'main' | 'text' | 'overlay' | 'audio';

/** What the user has selected: which list, and the item's id. The editor holds `Selection | null`. */
export interface Selection {
  kind: SelectionKind;
  id: string;
}

/** The shortest timeline length of a main clip, in seconds. */
export { minClipLength } from './record-fields';

export function newProject(name = 'My movie'): Project {
  return {
    version: 1,
    name,
    width: 3840,
    height: 2160,
    fps: 30,
    background: '#000000',
    duckMusic: true,
    normalize: true,
    media: [],
    main: [],
    texts: [],
    overlays: [],
    audio: [],
  };
}

export function defaultVisual(): ClipVisual {
  return {
    rotate: 0,
    straighten: visualFields.straighten.initial,
    flipH: false,
    flipV: false,
    fit: 'blur',
    zoom: visualFields.zoom.initial,
    panX: visualFields.panX.initial,
    panY: visualFields.panY.initial,
    look: 'none',
    brightness: visualFields.brightness.initial,
    contrast: visualFields.contrast.initial,
    saturation: visualFields.saturation.initial,
    motion: 'none',
    stabilize: false,
  };
}

export function defaultTextStyle(): TextStyle {
  return {
    font: 'Segoe UI',
    size: styleFields.size.initial,
    weight: styleFields.weight.initial,
    italic: false,
    color: '#ffffff',
    outline: null,
    outlineWidth: styleFields.outlineWidth.initial,
    shadow: true,
    box: null,
    boxOpacity: styleFields.boxOpacity.initial,
    align: 'center',
    x: styleFields.x.initial,
    y: styleFields.y.initial,
    uppercase: false,
    spacing: styleFields.spacing.initial,
    anim: 'fade',
  };
}

export function newMainClip(media: Media, photoSeconds = photoLength.initial): MainClip {
  const isPicture = media.kind === 'image';
  return {
    id: makeId('m'),
    mediaId: media.id,
    in: 0,
    out: isPicture ? photoSeconds : Math.max(minClipLength, media.duration),
    speed: clipFields.speed.initial,
    volume: clipFields.volume.initial,
    mute: false,
    fadeIn: clipFields.fadeIn.initial,
    fadeOut: clipFields.fadeOut.initial,
    visual: isPicture ? { ...defaultVisual(), motion: 'zoom-in' } : defaultVisual(),
    transition: null,
  };
}

export function newTextItem(start: number, text: string, style: Partial<TextStyle> = {}, duration = titleLength.initial): TextItem {
  return {
    id: makeId('t'),
    start,
    duration,
    text,
    role: 'title',
    style: overlayKeys(defaultTextStyle(), style),
  };
}

export function newOverlayItem(media: Media, start: number): OverlayItem {
  return {
    id: makeId('o'),
    mediaId: media.id,
    start,
    in: 0,
    duration: media.kind === 'image' ? overlayPhotoLength : media.duration,
    x: overlayFields.x.initial,
    y: overlayFields.y.initial,
    w: overlayFields.w.initial,
    opacity: overlayFields.opacity.initial,
    fade: overlayFields.fade.initial,
    volume: overlayFields.volume.initial,
  };
}

export function newAudioItem(media: Media, start: number, track: AudioTrack): AudioItem {
  const sound = soundFields[track];
  return {
    id: makeId('a'),
    mediaId: media.id,
    track,
    start,
    in: 0,
    duration: media.duration,
    volume: sound.volume.initial,
    fadeIn: sound.fadeIn.initial,
    fadeOut: sound.fadeOut.initial,
    loop: false,
  };
}

/**
 * Lays the given keys over a record, one level deep, keeping the record's key order. A key whose
 * value is undefined is skipped: written out it would drop the key from the saved file.
 */
function overlayKeys<T extends object>(base: T, patch: Partial<T>): T {
  const out = { ...base };
  for (const key of Object.keys(patch) as (keyof T)[]) {
    const value = patch[key];
    if (value !== undefined) out[key] = value as T[keyof T];
  }
  return out;
}
