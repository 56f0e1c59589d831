// The editing commands behind buttons, shortcuts, drops and drags. Each reads the store, applies
// one pure change with `commit` (at most one undo step) and sets the selection where it should.
// Commands are made for one store: components make them from the store of the React context,
// workflows from the store they are given.
// Adding files needs the host and lives with the media workflows (addFiles).
import type { Media, Selection } from './project';
import { newTextItem, unreadableText } from './project';
import { findMedia } from './timeline';
import { toast } from './toasts';
import type { EditorStore } from './store';
import {
  appendText,
  deleteItem,
  duplicateItem,
  placeMedia,
  removeMediaAndUses,
  splitAt,
  type Placement,
} from './editing';
import { titleTemplates, type TitleTemplate } from './title-templates';
import { titleLength } from './record-fields';
import { textFadeLength } from './frame';

export interface EditorCommands {
  /** Places a media item on a track and selects the new item. Sound never goes on the main or
   * overlay track; a sound track refuses media without sound (nothing happens); a file that failed
   * preparation is refused with a notice. */
  addMediaToTrack(media: Media, placement?: Placement): void;
  /** Removes a media item and everything on the time line that uses it; the file stays. */
  removeMedia(mediaId: string): void;
  deleteSelection(): void;
  /** Splits the selected text, overlay or sound item at the playhead, else the main clip under it. */
  splitAtPlayhead(): void;
  duplicateSelection(): void;
  /** Adds a title from a template at the playhead, selects it and moves the playhead to where it is fully shown. */
  addTitle(template?: TitleTemplate, text?: string): void;
}

export function createCommands(store: EditorStore): EditorCommands {
  const { commit, getState, setState } = store;
  return {
    addMediaToTrack(media, placement = {}) {
      // A file that failed preparation would only fail the export later.
      if ((findMedia(getState().project, media.id) ?? media).status === 'failed') {
        toast(unreadableText(media.name), 'bad', 7000);
        return;
      }
      let placed: Selection | null = null;
      commit((project) => {
        const result = placeMedia(project, media, placement, getState().time);
        placed = result.placed;
        return result.project;
      });
      const selection = placed;
      // On the next turn, so the selection refers to the committed item.
      if (selection) setTimeout(() => setState({ selection }), 0);
    },
    removeMedia(mediaId) {
      commit((project) => removeMediaAndUses(project, mediaId));
    },
    deleteSelection() {
      const { selection } = getState();
      if (!selection) return;
      commit((project) => deleteItem(project, selection));
      setState({ selection: null });
    },
    splitAtPlayhead() {
      const { selection, time } = getState();
      commit((project) => splitAt(project, selection, time));
    },
    duplicateSelection() {
      const { selection } = getState();
      if (!selection) return;
      commit((project) => duplicateItem(project, selection));
    },
    addTitle(template = titleTemplates[0], text) {
      const item = {
        ...newTextItem(getState().time, text ?? template.sample, template.style, template.duration ?? titleLength.initial),
        role: template.role ?? 'title',
      };
      commit((project) => appendText(project, item));
      // The title fades in from nothing: the playhead goes to where it is whole, so the preview
      // shows what was added while the words are typed.
      const shown = item.style.anim === 'none' ? 0 : textFadeLength(item.duration);
      setState({ selection: { kind: 'text', id: item.id }, time: item.start + shown });
    },
  };
}

