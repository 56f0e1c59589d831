// The editing commands behind buttons, shortcuts, drops and drags. Each reads the store, applies
// one pure change with `commit` (at most one undo step) and sets the selection where it should.
// Adding files needs the host and lives with the bridge (addFiles).
import type { Media } from './project';
import { newTextItem } from './project';
import { commit, getState, setState } from './store';
import {
  appendText,
  deleteItem,
  duplicateItem,
  placeMedia,
  removeMediaAndUses,
  splitAt,
  type Placement,
} from './editing';
import type { Selection } from './project';
import { titleTemplates, type TitleTemplate } from '../render/titles';

/** Places a media item on a track and selects the new item. Sound never goes on the main or
 * overlay track; a sound track refuses media without sound (nothing happens). */
export function addMediaToTrack(media: Media, placement: Placement = {}): void {
  let placed: Selection | null = null;
  commit((project) => {
    const result = placeMedia(project, media, placement, getState().time);
    placed = result.placed;
    return result.project;
  });
  const selection = placed;
  // On the next turn, so the selection refers to the committed item.
  if (selection) setTimeout(() => setState({ selection }), 0);
}

/** Removes a media item and everything on the time line that uses it; the file stays. */
export function removeMedia(mediaId: string): void {
  commit((project) => removeMediaAndUses(project, mediaId));
}

export function deleteSelection(): void {
  const { selection } = getState();
  if (!selection) return;
  commit((project) => deleteItem(project, selection));
  setState({ selection: null });
}

/** Splits the selected text, overlay or sound item at the playhead, else the main clip under it. */
export function splitAtPlayhead(): void {
  const { selection, time } = getState();
  commit((project) => splitAt(project, selection, time));
}

export function duplicateSelection(): void {
  const { selection } = getState();
  if (!selection) return;
  commit((project) => duplicateItem(project, selection));
}

/** Adds a title from a template at the playhead and selects it. */
export function addTitle(template: TitleTemplate = titleTemplates[0], text?: string): void {
  const item = {
    ...newTextItem(getState().time, text ?? template.sample, template.style, template.duration ?? 4),
    role: template.role ?? 'title',
  };
  commit((project) => appendText(project, item));
  setState({ selection: { kind: 'text', id: item.id } });
}
