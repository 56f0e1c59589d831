// The building blocks of project edits: replace one item by id, map the main track, and find the
// list a selection kind names. Every other item and every other project field stay the same
// objects, and an edit that changes nothing returns the project itself, so the store makes no
// undo step for it.
import type { AudioItem, MainClip, OverlayItem, Project, SelectionKind, TextItem } from './project';

export type ProjectEdit = (project: Project) => Project;
export type ItemList = 'main' | 'texts' | 'overlays' | 'audio';
export type ItemOf<L extends ItemList> = Project[L][number];

const listOfKind: Readonly<Record<SelectionKind, ItemList>> = { main: 'main', text: 'texts', overlay: 'overlays', audio: 'audio' };

/** The project list that holds items of a selection kind. */
export function itemList(kind: SelectionKind): ItemList {
  return listOfKind[kind];
}

/** The edit that replaces item `id` of `list` by what `change` makes of it. */
export function withItem<L extends ItemList>(list: L, id: string, change: (item: ItemOf<L>) => ItemOf<L>): ProjectEdit {
  return (project) => {
    const items = project[list] as ItemOf<L>[];
    const index = items.findIndex((item) => item.id === id);
    if (index < 0) return project;
    const next = change(items[index]);
    if (next === items[index]) return project;
    const replaced = items.slice();
    replaced[index] = next;
    return { ...project, [list]: replaced };
  };
}

export const withClip = (id: string, change: (clip: MainClip) => MainClip) => withItem('main', id, change);
export const withText = (id: string, change: (text: TextItem) => TextItem) => withItem('texts', id, change);
export const withOverlay = (id: string, change: (overlay: OverlayItem) => OverlayItem) => withItem('overlays', id, change);
export const withAudio = (id: string, change: (sound: AudioItem) => AudioItem) => withItem('audio', id, change);

/** The record with these fields laid over it; the same record when every field already has that value. */
export function mergeFields<T extends object>(record: T, fields: Partial<T>): T {
  const changed = (Object.keys(fields) as (keyof T)[]).some((key) => !Object.is(record[key], fields[key]));
  return changed ? { ...record, ...fields } : record;
}

/** The edit that lays `fields` over item `id` of `list`. */
export function withItemFields<L extends ItemList>(list: L, id: string, fields: Partial<ItemOf<L>>): ProjectEdit {
  return withItem(list, id, (item) => mergeFields(item, fields));
}

/** The edit that replaces each main clip by what `change` makes of it (with its place on the track). */
export function mapMain(change: (clip: MainClip, index: number) => MainClip): ProjectEdit {
  return (project) => {
    const main = project.main.map(change);
    return main.every((clip, i) => clip === project.main[i]) ? project : { ...project, main };
  };
}
