// The device export's sound, described as segments of media files with gain ramps on the movie's
// time line; the device plugin mixes them. It follows the same rules as the FFmpeg export's sound
// chains (`sound-rules.ts`): clip sound fades a little and cross-fades through transitions, and
// music dips under every other sound when the project asks for it.
import type { Project } from '../model/project';
import { findMedia, layoutMain, movieLength } from '../model/timeline';
import { clipSoundFades, loopSlack, soundItemRepeats } from './sound-rules';
import { duckEnvelope, multiplyEnvelopes, volumeRamp, type RampPoint } from './sound-ramp';

export interface SoundSegment {
  /** The media file. */
  path: string;
  /** Seconds into the file. */
  srcStart: number;
  /** Seconds of the file to use. */
  srcDur: number;
  /** Movie time at which it starts. */
  at: number;
  /** Playback speed: 1 except for main clips. */
  speed: number;
  ramp: RampPoint[];
}

export interface SoundPlan {
  duration: number;
  segments: SoundSegment[];
}


const round4 = (x: number): number => Math.round(x * 10000) / 10000;

function clipSegments(project: Project): SoundSegment[] {
  const laidOut = layoutMain(project.main);
  const segments: SoundSegment[] = [];
  laidOut.forEach((placed, i) => {
    const { clip } = placed;
    const media = findMedia(project, clip.mediaId);
    if (!media || media.kind !== 'video' || !media.hasAudio || clip.mute || !(clip.volume > 0)) return;
    const length = placed.end - placed.start;
    const { fadeIn, fadeOut } = clipSoundFades(laidOut, i);
    segments.push({
      path: media.path,
      srcStart: clip.in,
      srcDur: Math.min(clip.out - clip.in, length * clip.speed),
      at: placed.start,
      speed: clip.speed,
      ramp: volumeRamp(placed.start, length, clip.volume, fadeIn, fadeOut),
    });
  });
  return segments;
}

function overlaySegments(project: Project): SoundSegment[] {
  const segments: SoundSegment[] = [];
  for (const item of project.overlays) {
    const media = findMedia(project, item.mediaId);
    if (!media || media.kind !== 'video' || !media.hasAudio || !(item.volume > 0)) continue;
    const fade = Math.min(item.fade, item.duration / 3);
    segments.push({
      path: media.path,
      srcStart: item.in,
      srcDur: item.duration,
      at: item.start,
      speed: 1,
      ramp: volumeRamp(item.start, item.duration, item.volume, fade, fade),
    });
  }
  return segments;
}

function soundItemSegments(project: Project): { speech: SoundSegment[]; music: SoundSegment[] } {
  const speech: SoundSegment[] = [];
  const music: SoundSegment[] = [];
  for (const item of project.audio) {
    const media = findMedia(project, item.mediaId);
    if (!media || !(item.volume > 0) || !(item.duration > 0)) continue;
    const ramp = volumeRamp(item.start, item.duration, item.volume, item.fadeIn, item.fadeOut);
    const available = Math.max(0, media.duration - item.in);
    const repeats = soundItemRepeats(item, available);
    const target = item.track === 'music' ? music : speech;
    if (!repeats || available <= loopSlack) {
      const srcDur = available === 0 ? item.duration : Math.min(item.duration, available);
      target.push({ path: media.path, srcStart: item.in, srcDur, at: item.start, speed: 1, ramp });
      continue;
    }
    // Each repeat of the source carries the whole item's ramp, so fades span the item, not the pieces.
    for (let k = 0; k * available < item.duration - 0.001; k++) {
      const offset = k * available;
      target.push({
        path: media.path,
        srcStart: item.in,
        srcDur: round4(Math.min(available, item.duration - offset)),
        at: round4(item.start + offset),
        speed: 1,
        ramp,
      });
    }
  }
  return { speech, music };
}

export function soundPlan(project: Project): SoundPlan {
  const items = soundItemSegments(project);
  const speech = [...clipSegments(project), ...overlaySegments(project), ...items.speech];
  let music = items.music;
  if (project.duckMusic && speech.length > 0 && music.length > 0) {
    const envelope = duckEnvelope(speech.map((s) => [s.at, s.at + s.srcDur / s.speed] as const));
    music = music.map((s) => ({ ...s, ramp: multiplyEnvelopes(s.ramp, envelope) }));
  }
  const duration = movieLength(project);
  return {
    duration,
    segments: [...speech, ...music].filter((s) => s.at < duration - 0.001 && s.srcDur > 0.001),
  };
}
