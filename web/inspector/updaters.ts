// Project changes that replace one timeline item by what a change makes of it. Every other item and
// every other project field stay the same objects, and a change that returns its item unchanged
// returns the project unchanged, so the store makes no undo step for it.
import type { AudioItem, MainClip, OverlayItem, Project, TextItem } from '../model/project';
import type { ProjectChange } from '../model/store';

type ItemList = 'main' | 'texts' | 'overlays' | 'audio';
type ItemOf<L extends ItemList> = Project[L][number];

function withItem<L extends ItemList>(list: L, id: string, change: (item: ItemOf<L>) => ItemOf<L>): ProjectChange {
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
