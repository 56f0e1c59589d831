// An export reads each file it uses as its preparation left it (a photo's working copy, its size),
// and a file whose preparation fails would fail the export only after minutes of work. So a run
// waits until every file the movie uses is prepared, then refuses at once, naming them, the files
// that could not be.
import type { Media, Project } from '../model/project';
import type { EditorStore } from '../model/store';
import { usedMediaIds } from '../export/export-job';

/** How often the wait looks again at the files and at the user's cancel. */
const lookEveryMs = 200;

/** The used files still being prepared, as the store holds them now. */
function stillPreparing(store: EditorStore, used: ReadonlySet<string>): Media[] {
  return store.getState().project.media.filter((m) => used.has(m.id) && m.status === 'processing');
}

/**
 * The project with each file it uses as the store holds it once none is being prepared any more;
 * `onWaiting` is called once when there is anything to wait for. A file the user removed from the
 * library meanwhile keeps the record the export started with. Rejects with `cancelledError` when
 * `cancelled()` turns true while it waits.
 */
export async function whenPrepared(store: EditorStore, project: Project, options: {
  onWaiting: () => void;
  cancelled: () => boolean;
  cancelledError: () => Error;
}): Promise<Project> {
  const used = usedMediaIds(project);
  if (project.media.some((m) => used.has(m.id) && m.status === 'processing')) {
    options.onWaiting();
    while (stillPreparing(store, used).length > 0) {
      if (options.cancelled()) throw options.cancelledError();
      await new Promise((resolve) => setTimeout(resolve, lookEveryMs));
    }
    if (options.cancelled()) throw options.cancelledError();
  }
  const now = new Map(store.getState().project.media.map((m) => [m.id, m]));
  return { ...project, media: project.media.map((m) => (used.has(m.id) ? (now.get(m.id) ?? m) : m)) };
}
