// What both exports' sound does alike: the FFmpeg graph's sound chains and the device export's
// mix follow these rules, so a movie sounds the same whichever way it is made.
import type { AudioItem } from '../model/project';
import type { LaidOutClip } from '../model/timeline';

/** Shortest fade on clip sound, so that cuts never click. */
const clipFadeFloor = 0.02;
/** A sound item longer than its source by more than this repeats the source. */
export const loopSlack = 0.05;

/** The fades of main clip `i`'s sound: its own, made as long as the transitions on either side and never below the floor. */
export function clipSoundFades(laidOut: readonly LaidOutClip[], i: number): { fadeIn: number; fadeOut: number } {
  const { clip, trans } = laidOut[i];
  return {
    fadeIn: Math.max(clip.fadeIn, trans, clipFadeFloor),
    fadeOut: Math.max(clip.fadeOut, laidOut[i + 1]?.trans ?? 0, clipFadeFloor),
  };
}

/** Whether a sound item plays its source more than once: asked to loop, or longer than the `available` seconds of it. */
export function soundItemRepeats(item: Pick<AudioItem, 'loop' | 'duration'>, available: number): boolean {
  return item.loop || item.duration > available + loopSlack;
}
