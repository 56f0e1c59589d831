// Where composed music goes: one track as long as the movie, replacing the program's earlier
// composed track on the music track; sound the user imported stays.
import type { Media, Project } from './project';
import { newAudioItem } from './project';
import { mainTrackEnd, movieLength } from './timeline';
import { matchMovieLength } from './match-movie-length';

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
 * is longer and, on a movie with pictures, ending where they end (as "Match movie length" does);
 * takes off every music item that plays earlier composed music. The earlier media records stay
 * in the project. */
export function placeGeneratedMusic(project: Project, media: Media): Project {
  const item = newAudioItem(media, 0, 'music');
  const length = movieLength(project);
  const placed = length > media.duration ? { ...item, duration: length, loop: true } : item;
  const earlier = new Set(
    project.media.filter((m) => m.template === musicTemplate && m.id !== media.id).map((m) => m.id),
  );
  const kept = project.audio.filter((a) => !(a.track === 'music' && earlier.has(a.mediaId)));
  const withMusic = { ...project, audio: [...kept, placed] };
  // A tune is composed at least 30 s long: under a shorter slide show it ends with the pictures,
  // fading out, instead of lengthening the movie with black.
  return mainTrackEnd(project) > 0 ? matchMovieLength(withMusic, placed.id) : withMusic;
}
