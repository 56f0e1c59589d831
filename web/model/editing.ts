// The editing commands' changes as pure functions from one Project to the next. Each returns its
// input unchanged when there is nothing to do, so the store makes no undo step for it.
import type { AudioTrack, Media, Project, Selection, TextItem } from './project';
import { newAudioItem, newMainClip, newOverlayItem } from './project';
import { makeId } from './ids';
import { photoLength } from './record-fields';
import { splitItemAt, splitMainAt } from './timeline';
import { itemList, type ItemList } from './item-edits';

export type TrackName = 'main' | 'overlay' | AudioTrack;

export interface Placement {
  track?: TrackName;
  /** Position on the main track; appended when absent. */
  index?: number;
  /** Start in seconds on the overlay and sound tracks. */
  time?: number;
}

export interface PlacementResult {
  project: Project;
  /** The new item, to be selected; null when nothing was placed. */
  placed: Selection | null;
}

/** Appends new media records, in order. */
export function appendMedia(project: Project, records: readonly Media[]): Project {
  if (records.length === 0) return project;
  return { ...project, media: [...project.media, ...records] };
}

/** The track a media item goes to: the given one, else music for sound and main for pictures and
 * videos; sound aimed at the main or overlay track goes to music. */
export function targetTrack(media: Media, track?: TrackName): TrackName {
  const wanted = track ?? (media.kind === 'audio' ? 'music' : 'main');
  if (media.kind === 'audio' && (wanted === 'main' || wanted === 'overlay')) return 'music';
  return wanted;
}

/** Where a new item on a sound track starts by default: the end of what is on it already. */
export function audioTrackEnd(project: Project, track: AudioTrack): number {
  return project.audio
    .filter((item) => item.track === track)
    .reduce((end, item) => Math.max(end, item.start + item.duration), 0);
}

/** Places a media item on a track (see targetTrack); `playhead` is where an overlay starts when
 * no time is given. A sound track refuses media without sound. */
export function placeMedia(project: Project, media: Media, placement: Placement, playhead: number): PlacementResult {
  const track = targetTrack(media, placement.track);
  if (track === 'main') {
    const clip = newMainClip(media, photoLength.initial);
    const main = project.main.slice();
    const index = placement.index ?? main.length;
    main.splice(Math.max(0, Math.min(index, main.length)), 0, clip);
    return { project: { ...project, main }, placed: { kind: 'main', id: clip.id } };
  }
  if (track === 'overlay') {
    const item = newOverlayItem(media, placement.time ?? playhead);
    return { project: { ...project, overlays: [...project.overlays, item] }, placed: { kind: 'overlay', id: item.id } };
  }
  if (!media.hasAudio) return { project, placed: null };
  const item = newAudioItem(media, placement.time ?? audioTrackEnd(project, track), track);
  return { project: { ...project, audio: [...project.audio, item] }, placed: { kind: 'audio', id: item.id } };
}

/** Removes a media record and every clip, overlay and sound item that uses it; texts stay. */
export function removeMediaAndUses(project: Project, mediaId: string): Project {
  const uses = (item: { mediaId: string }) => item.mediaId === mediaId;
  const used =
    project.media.some((m) => m.id === mediaId) ||
    project.main.some(uses) ||
    project.overlays.some(uses) ||
    project.audio.some(uses);
  if (!used) return project;
  const keep = <T extends { mediaId: string }>(items: T[]) => (items.some(uses) ? items.filter((i) => !uses(i)) : items);
  return {
    ...project,
    media: project.media.filter((m) => m.id !== mediaId),
    main: keep(project.main),
    overlays: keep(project.overlays),
    audio: keep(project.audio),
  };
}

const listOf = (selection: Selection): ItemList => itemList(selection.kind);

/** Removes the selected item from its list; later main clips close the gap by layout. */
export function deleteItem(project: Project, selection: Selection): Project {
  const key = listOf(selection);
  const list = project[key] as { id: string }[];
  if (!list.some((item) => item.id === selection.id)) return project;
  return { ...project, [key]: list.filter((item) => item.id !== selection.id) };
}

/** Splits at time t: the selected text, overlay or sound item, else the main clip under t. A split
 * that cannot happen (t outside the item or too near its ends) leaves the project as it is. */
export function splitAt(project: Project, selection: Selection | null, t: number): Project {
  if (!selection || selection.kind === 'main') return splitMainAt(project, t);
  const key = listOf(selection) as Exclude<ItemList, 'main'>;
  const list = project[key];
  const split = splitItemAt(list as TextItem[], selection.id, t);
  return split === list ? project : { ...project, [key]: split };
}

/** Copies the selected item: a main clip right after itself with a cut, any other item right
 * after itself on the time line, at the end of its list. */
export function duplicateItem(project: Project, selection: Selection): Project {
  if (selection.kind === 'main') {
    const index = project.main.findIndex((clip) => clip.id === selection.id);
    if (index < 0) return project;
    const main = project.main.slice();
    main.splice(index + 1, 0, { ...main[index], id: makeId('m'), transition: null });
    return { ...project, main };
  }
  const key = listOf(selection) as Exclude<ItemList, 'main'>;
  const list = project[key] as TextItem[];
  const item = list.find((entry) => entry.id === selection.id);
  if (!item) return project;
  const copy = { ...item, id: makeId('d'), start: item.start + item.duration };
  return { ...project, [key]: [...list, copy] };
}

export function appendText(project: Project, item: TextItem): Project {
  return { ...project, texts: [...project.texts, item] };
}
