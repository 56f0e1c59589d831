import { describe, expect, it } from 'vitest';
import { matchMovieLength } from './match-movie-length';
import { newAudioItem, newMainClip, newProject, type AudioItem, type Project } from './project';
import { fakeMedia } from './test-fixtures';
import { mainTrackEnd } from './timeline';

const photo = fakeMedia('image', 0, 'photo');
const song = fakeMedia('audio', 30, 'song');

/** Photos of the given lengths, each joined to the one before by a fade of the given length. */
function movie(lengths: number[], fade: number, sound: Partial<AudioItem>): Project {
  const main = lengths.map((out, i) => ({
    ...newMainClip(photo),
    id: `c${i}`,
    out,
    transition: i > 0 && fade > 0 ? { kind: 'fade' as const, duration: fade } : null,
  }));
  const audio = [{ ...newAudioItem(song, 0, 'music'), id: 's', ...sound }];
  return { ...newProject(), media: [photo, song], main, audio };
}

describe('matchMovieLength', () => {
  it.each([
    ['three 4 s photos, two 1 s fades', [4, 4, 4], 1, { start: 0, fadeOut: 0 }, { duration: 10, loop: true, fadeOut: 2 }],
    // The layout holds the fade to 0.9 x the 1 s photo: the pictures end at 4.1 s, not 3.5 s.
    ['a fade longer than the photo before it', [1, 4], 1.5, { start: 0, fadeOut: 2 }, { duration: 4.1, loop: true, fadeOut: 2 }],
    ['a sound starting later', [4, 4, 4], 1, { start: 3, fadeOut: 1 }, { duration: 7, loop: true, fadeOut: 2 }],
    ['a longer fade-out is kept', [4, 4, 4], 1, { start: 0, fadeOut: 5 }, { duration: 10, loop: true, fadeOut: 5 }],
  ])('%s: the sound ends where the pictures end', (_, lengths, fade, sound, expected) => {
    const before = movie(lengths, fade, sound);
    const after = matchMovieLength(before, 's');
    expect(after.audio[0]).toMatchObject(expected);
    expect(after.audio[0].start + after.audio[0].duration).toBeCloseTo(mainTrackEnd(after), 9);
    expect(after.main).toBe(before.main);
  });

  it.each([
    ['a sound starting 9.5 s into a 10 s movie', movie([4, 4, 4], 1, { start: 9.5 }), 's'],
    ['a sound starting after the pictures', movie([4], 0, { start: 6 }), 's'],
    ['no pictures', movie([], 0, { start: 0 }), 's'],
    ['a sound already fitted', movie([4, 4, 4], 1, { start: 0, duration: 10, loop: true, fadeOut: 2 }), 's'],
    ['a sound that is gone', movie([4, 4, 4], 1, {}), 'nope'],
  ])('%s: nothing changes', (_, before, id) => {
    expect(matchMovieLength(before, id)).toBe(before);
  });
});
