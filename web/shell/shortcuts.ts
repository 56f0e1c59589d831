// The window's keyboard shortcuts. File and export keys work everywhere, even in a text field or
// over a dialog; editing and transport keys only on the editor itself.
import type { EditorStore } from '../model/store';
import { movieLength } from '../model/timeline';
import type { EditorCommands } from '../model/commands';
import { addFiles } from '../media/add-files';
import type { OpenDialog } from './dialog-state';
import { openProjectAsking, saveCurrentProject } from './project-commands';
import { seekTo, togglePlay } from './regions';

export interface ShortcutContext {
  dialog: OpenDialog;
  openDialog: (dialog: OpenDialog) => void;
  /** The store the editing and transport keys act on, and its commands. */
  store: EditorStore;
  commands: EditorCommands;
}

const nonTypingInputs = new Set(['range', 'checkbox', 'color']);

/** Whether keys typed at this target belong to a text: text areas, lists and text-like inputs. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  return target instanceof HTMLInputElement && !nonTypingInputs.has(target.type);
}

function isSlider(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement && target.type === 'range';
}

/** Keys that open a native dialog: holding one down must not queue a dialog per repeat. */
function fileKey(event: KeyboardEvent, action: () => void) {
  event.preventDefault();
  if (!event.repeat) action();
}

export function handleShortcut(event: KeyboardEvent, { dialog, openDialog, store, commands }: ShortcutContext): void {
  const key = (event.key ?? '').toLowerCase();
  const ctrl = event.ctrlKey || event.metaKey;

  if (ctrl && key === 's') return fileKey(event, () => void saveCurrentProject(store, event.shiftKey));
  if (ctrl && key === 'e') {
    event.preventDefault();
    return openDialog('export');
  }
  if (ctrl && key === 'o') return fileKey(event, () => void openProjectAsking(store));
  if (ctrl && key === 'i') return fileKey(event, () => void addFiles(store));

  if (dialog !== null || isTypingTarget(event.target)) return;

  const { project, time, selection } = store.getState();
  const stop = () => event.preventDefault();
  if (ctrl && key === 'z') {
    stop();
    return event.shiftKey ? store.redo() : store.undo();
  }
  if (ctrl && key === 'y') {
    stop();
    return store.redo();
  }
  if (ctrl && key === 'd') {
    stop();
    return commands.duplicateSelection();
  }
  switch (key) {
    case ' ':
      stop();
      return togglePlay(store);
    case 's':
      return commands.splitAtPlayhead();
    case 't':
      return commands.addTitle();
    case 'delete':
    case 'backspace':
      return commands.deleteSelection();
    case 'arrowleft':
    case 'arrowright': {
      stop();
      const step = event.shiftKey ? 1 : 1 / project.fps;
      return seekTo(key === 'arrowleft' ? time - step : time + step, store);
    }
    case 'home':
    case 'end':
      // On a focused slider these keys set the slider; the playhead stays.
      if (isSlider(event.target)) return;
      return seekTo(key === 'home' ? 0 : movieLength(project), store);
    case 'escape':
      if (selection) store.setState({ selection: null });
      return;
    case 'f1':
      stop();
      return openDialog('help');
  }
}
