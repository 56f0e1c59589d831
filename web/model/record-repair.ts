// A record read from a project file, repaired field by field against its table (record-fields.ts):
// a value that is missing, of the wrong type or not one this version knows (a look, a fit, a font,
// a colour) takes what a new record of the kind gets, and the names of the fields so repaired are
// reported. A file from an earlier version or edited by hand then opens with every clip it holds,
// not without the clips that lack one field. Keys the tables do not name are kept as they are.
import type { AudioItem, MainClip, Media, OverlayItem, TextItem } from './project';
import { newAudioItem, newMainClip, newOverlayItem, newTextItem } from './project';
import {
  clipFields, defaultsOf, mediaFields, overlayFields, repairRecord, soundFields, textFields, type AudioTrack, type Repaired,
} from './record-fields';

export type { Repaired } from './record-fields';
export type Check = (value: unknown) => boolean;

export { isRecord } from './record-fields';

export function repairMainClip(value: Record<string, unknown>, media: Media): Repaired<MainClip> {
  const made = newMainClip(media);
  // A clip that lost its out point keeps the length a new clip of its media gets, from its in point.
  const start = clipFields.in.holds(value.in) ? (value.in as number) : made.in;
  return repairRecord(clipFields, value, { ...made, out: start + made.out - made.in }) as Repaired<MainClip>;
}

export function repairText(value: Record<string, unknown>): Repaired<TextItem> {
  return repairRecord(textFields, value, newTextItem(0, '')) as Repaired<TextItem>;
}

export function repairOverlay(value: Record<string, unknown>, media: Media): Repaired<OverlayItem> {
  return repairRecord(overlayFields, value, newOverlayItem(media, 0)) as Repaired<OverlayItem>;
}

export function repairAudio(value: Record<string, unknown>, media: Media): Repaired<AudioItem> {
  // A sound without a track is music; its other defaults are those of its track.
  const track: AudioTrack = soundFields.music.track.holds(value.track) ? (value.track as AudioTrack) : 'music';
  return repairRecord(soundFields[track], value, newAudioItem(media, 0, track)) as Repaired<AudioItem>;
}

/**
 * A media record needs a path and a kind, which nothing else can stand in for; the rest is
 * repaired. What is not known about its file (a size, a length) is found again by preparing it,
 * so a repaired record is prepared again.
 */
export function repairMedia(value: Record<string, unknown> & Pick<Media, 'path' | 'kind'>): Repaired<Media> {
  const { path, kind } = value;
  // A picture has no sound; the name is the file's.
  const defaults = { ...defaultsOf(mediaFields), path, kind, name: path.slice(path.lastIndexOf('/') + 1), hasAudio: kind !== 'image' };
  const repaired = repairRecord(mediaFields, value, defaults) as Repaired<Media>;
  if (repaired.fields.length === 0) return repaired;
  // The derived files are made again.
  const { work: _w, thumb: _t, proxy: _p, wave: _v, ...rest } = repaired.record;
  return { record: { ...rest, status: 'processing' }, fields: repaired.fields };
}

export const isMediaKind: Check = mediaFields.kind.holds;
