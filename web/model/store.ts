// The editor store: one state for everything the editor shows, replaced as a whole on every change
// so readers can compare by identity. Project edits are change functions (Project -> Project); a
// change that returns its input makes no undo step. History holds the Project values themselves:
// successive projects share every record they did not change, so 200 steps cost little.
import type { Media, Project, Selection } from './project';
import { selectionExists } from './selection';
import { newProject } from './project';

export interface EditorState {
  project: Project;
  selection: Selection | null;
  /** The playhead, in seconds. */
  time: number;
  playing: boolean;
  /** Timeline scale in pixels per second. */
  zoom: number;
  /** The footer hint for the control under the pointer or in keyboard focus. */
  hint: string;
  /** The hint of a drag in progress, shown in the footer over `hint` until the drag ends. */
  dragHint: string;
  /** The file the project was opened from or saved to; null for a new project or the autosave. */
  filePath: string | null;
  /** The project has changes that are not saved. */
  dirty: boolean;
}

export type ProjectChange = (project: Project) => Project;
export type StoreListener = () => void;

/** Derived media fields written by preparation, keyed by media id; laid over projects restored by undo and redo. */
export type MediaOverrides = Map<string, Partial<Media>>;

/** The media fields that preparation derives from the files. */
export type DerivedFields = Partial<Pick<Media, 'status' | 'work' | 'thumb' | 'proxy' | 'wave' | 'width' | 'height'>>;

export interface EditorStore {
  getState(): EditorState;
  /** Lays the patch over the state; no undo step, and `dirty` changes only when the patch names it. */
  setState(patch: Partial<EditorState>): void;
  /** Calls the listener after every change of the state; returns the function that unsubscribes. */
  subscribe(listener: StoreListener): () => void;
  commit(change: ProjectChange): void;
  update(change: ProjectChange): void;
  /**
   * Records the present project as an undo step without changing it (a gesture's start); returns
   * the function that takes that step back, history as it was, while no other step was made since.
   */
  pushUndoSnapshot(): () => void;
  undo(): void;
  redo(): void;
  canUndo(): boolean;
  canRedo(): boolean;
  loadProject(project: Project, filePath?: string | null): void;
  /**
   * Records preparation results for that media id and lays them over its record in the current
   * project, so that they survive undo and redo; neither the history nor `dirty` is touched.
   */
  updateMedia(mediaId: string, fields: DerivedFields): void;
  readonly mediaOverrides: MediaOverrides;
}

/** How many undo steps a commit keeps. */
export const undoLimit = 200;

export function initialEditorState(): EditorState {
  return {
    project: newProject(),
    selection: null,
    time: 0,
    playing: false,
    zoom: 60,
    hint: '',
    dragHint: '',
    filePath: null,
    dirty: false,
  };
}

/**
 * The project with every media record that has an override replaced by a copy carrying the
 * override's fields; the same project when no record is touched.
 */
export function applyMediaOverrides(project: Project, overrides: MediaOverrides): Project {
  if (overrides.size === 0) return project;
  let touched = false;
  const media = project.media.map((record) => {
    const fields = overrides.get(record.id);
    if (!fields) return record;
    touched = true;
    return { ...record, ...fields };
  });
  return touched ? { ...project, media } : project;
}

export function createEditorStore(initial: EditorState = initialEditorState()): EditorStore {
  let state = initial;
  const listeners = new Set<StoreListener>();
  let undoStack: Project[] = [];
  let redoStack: Project[] = [];
  /** Counts the changes of the history, so a snapshot can tell whether it is still the newest step. */
  let historyChanges = 0;
  const mediaOverrides: MediaOverrides = new Map();

  function notify() {
    // A copy, so a listener may unsubscribe (or subscribe) while being called.
    for (const listener of [...listeners]) listener();
  }

  function replace(patch: Partial<EditorState>) {
    state = { ...state, ...patch };
    // An item that goes takes its selection with it in the same change: no reader ever sees a
    // selection of something that is not there.
    if (('project' in patch || 'selection' in patch) && state.selection && !selectionExists(state.project, state.selection)) {
      state = { ...state, selection: null };
    }
    notify();
  }

  /** A new undo step from that project: the oldest beyond the limit goes, and redo is cleared. */
  function record(project: Project) {
    undoStack.push(project);
    if (undoStack.length > undoLimit) undoStack.shift();
    redoStack = [];
    historyChanges++;
  }

  function restore(project: Project) {
    replace({ project: applyMediaOverrides(project, mediaOverrides), dirty: true });
  }

  return {
    getState: () => state,
    setState: replace,
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    commit(change) {
      const current = state.project;
      const next = change(current);
      if (next === current) return;
      record(current);
      replace({ project: next, dirty: true });
    },
    update(change) {
      replace({ project: change(state.project), dirty: true });
    },
    pushUndoSnapshot() {
      const undone = [...undoStack];
      const redone = redoStack;
      // Trimmed as in commit: a run of gestures alone must not grow the history past its cap.
      record(state.project);
      const recorded = historyChanges;
      return () => {
        if (historyChanges !== recorded) return;
        undoStack = undone;
        redoStack = redone;
        historyChanges++;
      };
    },
    undo() {
      const previous = undoStack.pop();
      if (!previous) return;
      historyChanges++;
      redoStack.push(state.project);
      restore(previous);
    },
    redo() {
      const next = redoStack.pop();
      if (!next) return;
      historyChanges++;
      undoStack.push(state.project);
      restore(next);
    },
    canUndo: () => undoStack.length > 0,
    canRedo: () => redoStack.length > 0,
    loadProject(project, filePath = null) {
      undoStack = [];
      redoStack = [];
      historyChanges++;
      replace({ project, filePath, selection: null, time: 0, playing: false, dirty: false });
    },
    updateMedia(mediaId, fields) {
      mediaOverrides.set(mediaId, { ...mediaOverrides.get(mediaId), ...fields });
      const { project } = state;
      if (!project.media.some((m) => m.id === mediaId)) return;
      replace({ project: { ...project, media: project.media.map((m) => (m.id === mediaId ? { ...m, ...fields } : m)) } });
    },
    mediaOverrides,
  };
}

/**
 * The store of the running interface, made once at start as the React context's default
 * (ui/store-context). Everything else takes the store it acts on as a parameter or from the context.
 */
export const editorStore = createEditorStore();
