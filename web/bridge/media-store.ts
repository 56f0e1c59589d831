// Writing preparation results into the project without an undo step, so that they survive undo
// and redo (the store lays the override map over restored projects).
import type { Media } from '../model/project';
import { getState, mediaOverrides, setState } from '../model/store';

export type DerivedFields = Partial<Pick<Media, 'status' | 'work' | 'thumb' | 'proxy' | 'wave' | 'width' | 'height'>>;

/** Records the fields for that media id and lays them over its record in the current project;
 * neither the history nor the unsaved-changes flag is touched. */
export function updateMedia(mediaId: string, fields: DerivedFields): void {
  mediaOverrides.set(mediaId, { ...mediaOverrides.get(mediaId), ...fields });
  const { project } = getState();
  if (!project.media.some((m) => m.id === mediaId)) return;
  setState({
    project: { ...project, media: project.media.map((m) => (m.id === mediaId ? { ...m, ...fields } : m)) },
  });
}
