// Which of the project's pictures and videos are not yet on the main track.
import type { Media, Project } from '../model/project';

/** Photos and videos in library order whose id no main clip uses; the picture-in-picture row
 * does not count as use, and sound never goes onto the main track. */
export function unusedVisualMedia(project: Project): Media[] {
  const used = new Set(project.main.map((clip) => clip.mediaId));
  return project.media.filter((m) => m.kind !== 'audio' && !used.has(m.id));
}
