// Fitting a sound to the pictures: it is stretched or trimmed so that it ends exactly where the
// main track ends, looping to fill and fading out so the music does not stop abruptly.
import type { Project } from './project';
import { mainTrackEnd } from './timeline';

/** A fitted sound fades out over at least this many seconds. */
export const matchedFadeOut = 2;
/** A sound that starts this close to the end of the pictures, or after it, is left as it is. */
const shortestMatch = 1;

/**
 * The project with the sound of that id ending where the main track ends (`mainTrackEnd`, so the
 * transitions' overlaps are those the layout applies), looping, with at least the fitted fade-out.
 * The same project when the sound is missing, starts within a second of that end or after it, or
 * already fits.
 */
export function matchMovieLength(project: Project, audioId: string): Project {
  const sound = project.audio.find((item) => item.id === audioId);
  if (!sound) return project;
  const end = mainTrackEnd(project);
  if (!(end - sound.start > shortestMatch)) return project;
  const fitted = { ...sound, duration: end - sound.start, loop: true, fadeOut: Math.max(sound.fadeOut, matchedFadeOut) };
  if (fitted.duration === sound.duration && sound.loop && fitted.fadeOut === sound.fadeOut) return project;
  return { ...project, audio: project.audio.map((item) => (item === sound ? fitted : item)) };
}
