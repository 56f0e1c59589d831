import { describe, expect, it } from 'vitest';
import { newAudioItem, newMainClip, newOverlayItem, newProject, type Project } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { soundPlan } from './sound-plan';
import { volumeRamp } from './sound-ramp';

const video = fakeMedia('video', 6, 'vid');
const silentVideo = { ...fakeMedia('video', 6, 'silent'), hasAudio: false };
const photo = fakeMedia('image', 0, 'pic');
const song = fakeMedia('audio', 12, 'song');
const voice = fakeMedia('audio', 3, 'voice');

const project = (patch: Partial<Project>): Project => ({
  ...newProject(),
  media: [video, silentVideo, photo, song, voice],
  ...patch,
});

describe('soundPlan', () => {
  it('loops a 30 s music item over a 12 s file into three pieces, each with the whole ramp', () => {
    const music = { ...newAudioItem(song, 0, 'music'), duration: 30, loop: true };
    const plan = soundPlan(project({ audio: [music] }));
    expect(plan.duration).toBe(30);
    expect(plan.segments.map((s) => [s.at, s.srcStart, s.srcDur])).toEqual([
      [0, 0, 12],
      [12, 0, 12],
      [24, 0, 6],
    ]);
    const ramp = volumeRamp(0, 30, 0.7, 1, 2);
    for (const s of plan.segments) expect(s.ramp).toEqual(ramp);
  });

  it.each([
    ['a source just 0.04 s short plays once', { duration: 12.04 }, [[0, 12]]],
    ['a loop tick on a long source plays once when it fits', { duration: 8, loop: true }, [[0, 8]]],
    ['an in point shortens what is available', { duration: 8, in: 10, loop: true }, [[0, 2], [2, 2], [4, 2], [6, 2]]],
  ] as const)('%s', (_name, patch, pieces) => {
    const music = { ...newAudioItem(song, 0, 'music'), ...patch };
    const plan = soundPlan(project({ audio: [music] }));
    expect(plan.segments.map((s) => [s.at, s.srcDur])).toEqual(pieces);
  });

  it('uses main clip sound with fades of at least 0.02 s that cross through a transition', () => {
    const first = newMainClip(video);
    const second = { ...newMainClip(video), speed: 2, transition: { kind: 'fade' as const, duration: 1 } };
    const plan = soundPlan(project({ main: [first, second] }));
    expect(plan.segments).toEqual([
      { path: video.path, srcStart: 0, srcDur: 6, at: 0, speed: 1, ramp: volumeRamp(0, 6, 1, 0.02, 1) },
      { path: video.path, srcStart: 0, srcDur: 6, at: 5, speed: 2, ramp: volumeRamp(5, 3, 1, 1, 0.02) },
    ]);
  });

  it.each([
    ['muted', { mute: true }],
    ['volume 0', { volume: 0 }],
  ])('leaves out a %s clip, a picture and a video without sound', (_name, patch) => {
    const plan = soundPlan(project({ main: [{ ...newMainClip(video), ...patch }, newMainClip(photo), newMainClip(silentVideo)] }));
    expect(plan.segments).toEqual([]);
  });

  it('takes overlay sound only when its volume is above 0, with the fade held to a third', () => {
    const heard = { ...newOverlayItem(video, 1), volume: 0.8, fade: 3 };
    const plan = soundPlan(project({ overlays: [heard, newOverlayItem(video, 2)] }));
    expect(plan.segments).toEqual([
      { path: video.path, srcStart: 0, srcDur: 6, at: 1, speed: 1, ramp: volumeRamp(1, 6, 0.8, 2, 2) },
    ]);
  });

  it('ducks music under speech when the project asks for it, and only then', () => {
    const music = { ...newAudioItem(song, 0, 'music'), duration: 10 };
    const speech = newAudioItem(voice, 2, 'voice');
    const plain = volumeRamp(0, 10, 0.7, 1, 2);
    const ducked = soundPlan(project({ audio: [music, speech] }));
    // Speech comes first, then music.
    expect(ducked.segments.map((s) => s.path)).toEqual([voice.path, song.path]);
    expect(ducked.segments[1].ramp).toEqual([
      { t: 0, v: 0 },
      { t: 1, v: 0.7 },
      { t: 1.92, v: 0.7 },
      { t: 2, v: 0.175 },
      { t: 5, v: 0.175 },
      { t: 5.6, v: 0.7 },
      { t: 8, v: 0.7 },
      { t: 10, v: 0 },
    ]);
    expect(soundPlan(project({ duckMusic: false, audio: [music, speech] })).segments[1].ramp).toEqual(plain);
    expect(soundPlan(project({ audio: [music] })).segments[0].ramp).toEqual(plain);
  });

  it('leaves out items whose media is gone and silent items; late sound lengthens the movie', () => {
    const late = { ...newAudioItem(voice, 0, 'voice'), start: 5 };
    const gone = { ...newAudioItem(voice, 0, 'voice'), mediaId: 'missing' };
    const silent = { ...newAudioItem(voice, 0, 'voice'), volume: 0 };
    const plan = soundPlan(project({ main: [newMainClip(photo)], audio: [late, gone, silent] }));
    expect(plan.segments.map((s) => s.at)).toEqual([5]);
    expect(plan.duration).toBe(8);
  });

  it('has no segments for a project without sound', () => {
    expect(soundPlan(project({ main: [newMainClip(photo)] }))).toEqual({ duration: 4, segments: [] });
  });
});
