import { describe, expect, it } from 'vitest';
import type { Media, Project } from './project';
import { newAudioItem, newMainClip, newProject } from './project';
import { fakeMedia } from './test-fixtures';
import { musicTrackLength, placeGeneratedMusic } from './generated-music';
import { projectProblems } from './testing/check-project';
import { movieLength } from './timeline';

const video = (seconds: number) => fakeMedia('video', seconds, `video-${seconds}`);
const composed = (id: string, seconds: number): Media => ({ ...fakeMedia('audio', seconds, id), template: 'music' });
const withMain = (...seconds: number[]): Project => {
  const media = seconds.map(video);
  return { ...newProject(), media, main: media.map((m) => newMainClip(m)) };
};

describe('musicTrackLength', () => {
  it.each([
    ['a 10 s slide show', withMain(10), 30],
    ['a 95.2 s movie', withMain(95.2), 96],
    ['an empty project', newProject(), 60],
    ['a 7-minute movie', withMain(400, 20), 300],
  ])('%s gets %d s', (_, project, seconds) => {
    expect(musicTrackLength(project)).toBe(seconds);
  });

  it('counts an earlier composed track that lasts longer than the rest', () => {
    const earlier = composed('music-old', 45);
    const project = { ...withMain(10), media: [...withMain(10).media, earlier], audio: [newAudioItem(earlier, 0, 'music')] };
    expect(musicTrackLength(project)).toBe(45);
  });
});

describe('placeGeneratedMusic', () => {
  it('replaces the earlier composed track, keeps imported sound and the earlier media record', () => {
    const earlier = composed('music-old', 30);
    const imported = fakeMedia('audio', 20, 'song');
    const base = withMain(10);
    const project: Project = {
      ...base,
      media: [...base.media, earlier, imported],
      audio: [newAudioItem(earlier, 0, 'music'), newAudioItem(imported, 30, 'music'), newAudioItem(earlier, 0, 'voice')],
    };
    const next = composed('music-new', 30);
    const placed = placeGeneratedMusic({ ...project, media: [...project.media, next] }, next);
    expect(placed.audio.map((a) => [a.mediaId, a.track, a.start, a.duration, a.loop])).toEqual([
      ['song', 'music', 30, 20, false],
      // Only the music track loses composed music.
      ['music-old', 'voice', 0, 30, false],
      // It ends with the pictures, not with the imported song.
      ['music-new', 'music', 0, 10, true],
    ]);
    expect(placed.media).toHaveLength(4);
    expect(projectProblems(placed)).toEqual([]);
  });

  it.each([
    ['an 18.2 s slide show', withMain(18.2), 18.2],
    ['a 7-minute movie', withMain(420), 420],
  ])('on %s, a 30 s track ends with the pictures and fades out', (_, base, end) => {
    const next = composed('music-new', 30);
    const placed = placeGeneratedMusic({ ...base, media: [...base.media, next] }, next);
    expect(placed.audio.map((a) => [a.start, a.duration, a.fadeOut])).toEqual([[0, end, 2]]);
    expect(movieLength(placed)).toBe(end);
  });

  it('keeps the whole tune on a movie without pictures', () => {
    const next = composed('music-new', 30);
    const placed = placeGeneratedMusic({ ...newProject(), media: [next] }, next);
    expect(placed.audio.map((a) => [a.start, a.duration, a.loop])).toEqual([[0, 30, false]]);
  });

  it('loops a 300 s track to a 7-minute movie, with the music track\'s level and fades', () => {
    const base = withMain(420);
    const next = composed('music-new', 300);
    const [item] = placeGeneratedMusic({ ...base, media: [...base.media, next] }, next).audio;
    expect([item.start, item.duration, item.loop, item.volume, item.fadeIn, item.fadeOut]).toEqual([0, 420, true, 0.7, 1, 2]);
  });
});
