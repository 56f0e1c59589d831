// The project document: plain records with no behaviour. Every edit builds new records and a new
// Project, so any earlier Project value stays valid for undo. The project file is this tree as
// JSON, so key names and the key order the factories produce are also the file's.
import { makeId } from './ids';
import { defaultOverlayFade, defaultPhotoLength, defaultTitleLength, type FitMode, type Motion, type TextAnim } from './catalogues';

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
export const minClipLength = 0.2;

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
    straighten: 0,
    flipH: false,
    flipV: false,
    fit: 'blur',
    zoom: 1,
    panX: 0,
    panY: 0,
    look: 'none',
    brightness: 0,
    contrast: 1,
    saturation: 1,
    motion: 'none',
    stabilize: false,
  };
}

export function defaultTextStyle(): TextStyle {
  return {
    font: 'Segoe UI',
    size: 0.09,
    weight: 800,
    italic: false,
    color: '#ffffff',
    outline: null,
    outlineWidth: 0.06,
    shadow: true,
    box: null,
    boxOpacity: 0.55,
    align: 'center',
    x: 0.5,
    y: 0.5,
    uppercase: false,
    spacing: 0,
    anim: 'fade',
  };
}

export function newMainClip(media: Media, photoLength = defaultPhotoLength): MainClip {
  const isPicture = media.kind === 'image';
  return {
    id: makeId('m'),
    mediaId: media.id,
    in: 0,
    out: isPicture ? photoLength : Math.max(minClipLength, media.duration),
    speed: 1,
    volume: 1,
    mute: false,
    fadeIn: 0,
    fadeOut: 0,
    visual: isPicture ? { ...defaultVisual(), motion: 'zoom-in' } : defaultVisual(),
    transition: null,
  };
}

export function newTextItem(start: number, text: string, style: Partial<TextStyle> = {}, duration = defaultTitleLength): TextItem {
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
    duration: media.kind === 'image' ? 5 : media.duration,
    x: 0.78,
    y: 0.24,
    w: 0.32,
    opacity: 1,
    fade: defaultOverlayFade,
    volume: 0,
  };
}

export function newAudioItem(media: Media, start: number, track: AudioTrack): AudioItem {
  const music = track === 'music';
  return {
    id: makeId('a'),
    mediaId: media.id,
    track,
    start,
    in: 0,
    duration: media.duration,
    volume: music ? 0.7 : 1,
    fadeIn: music ? 1 : 0,
    fadeOut: music ? 2 : 0,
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
