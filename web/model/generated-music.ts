// Where composed music goes: one track as long as the movie, replacing the program's earlier
// composed track on the music track; sound the user imported stays.
import type { Media, Project } from './project';
import { newAudioItem } from './project';
import { movieLength } from './timeline';

/** Media made by the music composer carry this template. */
export const musicTemplate = 'music';

/** Whole seconds of music for the project: the movie's length rounded up (60 for an empty
 * movie), held to 30..300. Earlier composed music counts: it is measured before it is replaced. */
export function musicTrackLength(project: Project): number {
  const length = movieLength(project);
  const seconds = length > 0 ? Math.ceil(length) : 60;
  return Math.min(300, Math.max(30, seconds));
}

/** Puts the composed track at 0 on the music track, looped to the movie's length when the movie
 * is longer, and takes off every music item that plays earlier composed music. The earlier
 * media records stay in the project. */
export function placeGeneratedMusic(project: Project, media: Media): Project {
  const item = newAudioItem(media, 0, 'music');
  const length = movieLength(project);
  const placed = length > media.duration ? { ...item, duration: length, loop: true } : item;
  const earlier = new Set(
    project.media.filter((m) => m.template === musicTemplate && m.id !== media.id).map((m) => m.id),
  );
  const kept = project.audio.filter((a) => !(a.track === 'music' && earlier.has(a.mediaId)));
  return { ...project, audio: [...kept, placed] };
}
