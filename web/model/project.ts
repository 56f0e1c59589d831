// The project document: plain records with no behaviour. Every edit builds new records and a new
// Project, so any earlier Project value stays valid for undo. The project file is this tree as
// JSON, so key names and the key order the factories produce are also the file's.
import { makeId } from './ids';
import {
  clipFields, defaultsOf, mediaFields, minClipLength, overlayFields, overlayPhotoLength, photoLength, projectFields,
  soundFields, styleFields, textFields, titleLength, transitionFields, visualFields, type AudioTrack, type RecordOf,
} from './record-fields';

// The record types are those of their field tables (record-fields.ts).
export type Media = { id: string } & RecordOf<typeof mediaFields>;
export type MediaKind = Media['kind'];
export type MediaStatus = Media['status'];

/** What the user is told about a media file that failed preparation: it cannot be used in the movie. */
export const unreadableText = (name: string): string => `${name} cannot be read: replace or remove it`;

export type { FitMode, Motion, TextAnim } from './catalogues';
export type { AudioTrack } from './record-fields';

export type ClipVisual = RecordOf<typeof visualFields>;
export type ClipTransition = RecordOf<typeof transitionFields>;
export type MainClip = { id: string; mediaId: string } & RecordOf<typeof clipFields>;
export type TextStyle = RecordOf<typeof styleFields>;
export type TextAlign = TextStyle['align'];
export type TextItem = { id: string } & RecordOf<typeof textFields>;
export type TextRole = TextItem['role'];
export type OverlayItem = { id: string; mediaId: string } & RecordOf<typeof overlayFields>;
export type AudioItem = { id: string; mediaId: string } & RecordOf<(typeof soundFields)[AudioTrack]>;

export type Project = { version: 1 } & RecordOf<typeof projectFields> & {
  media: Media[];
  main: MainClip[];
  texts: TextItem[];
  overlays: OverlayItem[];
  audio: AudioItem[];
};

export type SelectionKind = 'main' | 'text' | 'overlay' | 'audio';

/** What the user has selected: which list, and the item's id. The editor holds `Selection | null`. */
export interface Selection {
  kind: SelectionKind;
  id: string;
}

/** The shortest timeline length of a main clip, in seconds. */
export { minClipLength } from './record-fields';

export function newProject(name = projectFields.name.initial): Project {
  return { version: 1, ...defaultsOf(projectFields), name, media: [], main: [], texts: [], overlays: [], audio: [] };
}

export function defaultVisual(): ClipVisual {
  return defaultsOf(visualFields);
}

export function defaultTextStyle(): TextStyle {
  return defaultsOf(styleFields);
}

export function newMainClip(media: Media, photoSeconds = photoLength.initial): MainClip {
  const isPicture = media.kind === 'image';
  const made = defaultsOf(clipFields);
  return {
    id: makeId('m'),
    mediaId: media.id,
    ...made,
    out: isPicture ? photoSeconds : Math.max(minClipLength, media.duration),
    // A photo standing still looks like a pause: it drifts in slowly.
    visual: isPicture ? { ...made.visual, motion: 'zoom-in' } : made.visual,
  };
}

export function newTextItem(start: number, text: string, style: Partial<TextStyle> = {}, duration = titleLength.initial): TextItem {
  const made = defaultsOf(textFields);
  return { id: makeId('t'), ...made, start, duration, text, style: overlayKeys(made.style, style) };
}

export function newOverlayItem(media: Media, start: number): OverlayItem {
  return {
    id: makeId('o'),
    mediaId: media.id,
    ...defaultsOf(overlayFields),
    start,
    duration: media.kind === 'image' ? overlayPhotoLength : media.duration,
  };
}

export function newAudioItem(media: Media, start: number, track: AudioTrack): AudioItem {
  return { id: makeId('a'), mediaId: media.id, ...defaultsOf(soundFields[track]), start, duration: media.duration };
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
