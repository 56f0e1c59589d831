import { describe, expect, test } from 'vitest';
import { fakeMedia } from './test-fixtures';
import type { AudioItem, MainClip, Project } from './project';
import { newAudioItem, newMainClip, newOverlayItem, newProject, newTextItem } from './project';
import {
  clipLength,
  findMedia,
  formatTime,
  layoutMain,
  mainAt,
  mainTrackEnd,
  movieLength,
  sourceTime,
  splitItemAt,
  splitMainAt,
  transitionOverlap,
} from './timeline';

const photo = fakeMedia('image');
const video = fakeMedia('video', 60);

/** A picture clip lasting `length` seconds, with a transition of `fade` seconds into it when given. */
function still(length: number, fade?: number): MainClip {
  const clip = newMainClip(photo, length);
  return fade === undefined ? clip : { ...clip, transition: { kind: 'fade' as const, duration: fade } };
}

function spans(main: MainClip[]) {
  return layoutMain(main).map(({ start, end, trans }) => [start, end, trans]);
}

describe('clip length and overlap', () => {
  test.each([
    ['plain', { in: 2, out: 6, speed: 1 }, 4],
    ['double speed', { in: 0, out: 10, speed: 2 }, 5],
    ['trimmed below the shortest length', { in: 1, out: 1.1, speed: 1 }, 0.2],
  ])('%s', (_what, fields, length) => {
    expect(clipLength({ ...newMainClip(video), ...fields })).toBeCloseTo(length, 10);
  });

  test.each([
    ['a cut', null, 4, 4, 0],
    ['two 1 s clips and a 3 s transition', 3, 1, 1, 0.9],
    ['a 5 s clip after a 1 s clip with 0.8 s', 0.8, 1, 5, 0.8],
    ['a negative stored duration', -1, 4, 4, 0],
  ])('%s', (_what, duration, previous, length, overlap) => {
    const transition = duration === null ? null : { kind: 'fade' as const, duration };
    expect(transitionOverlap(transition, previous, length)).toBeCloseTo(overlap, 10);
  });
});

describe('layoutMain', () => {
  test.each([
    ['empty', [], []],
    ['three 4 s clips with 1 s transitions into the second and third', [still(4), still(4, 1), still(4, 1)], [[0, 4, 0], [3, 7, 1], [6, 10, 1]]],
    ['a transition on the first clip is ignored', [still(4, 2), still(4)], [[0, 4, 0], [4, 8, 0]]],
    ['two 1 s clips and a 3 s transition overlap by 0.9 s', [still(1), still(1, 3)], [[0, 1, 0], [0.1, 1.1, 0.9]]],
  ])('%s', (_what, main, expected) => {
    const laid = spans(main);
    expect(laid).toHaveLength(expected.length);
    laid.forEach((span, i) => span.forEach((value, j) => expect(value).toBeCloseTo(expected[i][j], 10)));
  });

  test('returns each clip with its index', () => {
    const main = [still(2), still(3)];
    expect(layoutMain(main).map((lc) => [lc.clip, lc.index])).toEqual([[main[0], 0], [main[1], 1]]);
  });
});

describe('mainAt', () => {
  const laid = layoutMain([still(4), still(4, 1), still(4, 1)]);
  test.each([
    [0, 0, undefined, 0],
    [3, 0, 1, 0],
    [3.5, 0, 1, 0.5],
    [3.999, 0, 1, 0.999],
    [4, 1, undefined, 0],
    [6.25, 1, 2, 0.25],
    [9.99, 2, undefined, 0],
  ])('at %s s', (t, a, b, p) => {
    const pair = mainAt(laid, t)!;
    expect(pair.a.index).toBe(a);
    expect(pair.b?.index).toBe(b);
    expect(pair.p).toBeCloseTo(p, 10);
  });

  test.each([[10], [25], [-1]])('nothing plays at %s s', (t) => {
    expect(mainAt(laid, t)).toBeNull();
  });

  test('after a cut the later clip plays at its exact start', () => {
    expect(mainAt(layoutMain([still(2), still(2)]), 2)?.a.index).toBe(1);
    expect(mainAt([], 0)).toBeNull();
  });

  test('a pair without a second clip carries no b key', () => {
    expect(Object.keys(mainAt(laid, 1)!)).toEqual(['a', 'p']);
  });
});

describe('project lengths', () => {
  const music = newAudioItem(fakeMedia('audio', 12), 0, 'music');

  test.each([
    ['an empty project', newProject(), 0, 0],
    ['only a 12 s music item', { ...newProject(), audio: [music] }, 0, 12],
    ['a title running past the pictures', { ...newProject(), main: [still(4)], texts: [newTextItem(3, 'End', {}, 5)] }, 4, 8],
    ['an overlay inside the pictures', { ...newProject(), main: [still(4), still(4, 1)], overlays: [newOverlayItem(photo, 1)] }, 7, 7],
  ] as [string, Project, number, number][])('%s', (_what, project, trackEnd, length) => {
    expect(mainTrackEnd(project)).toBeCloseTo(trackEnd, 10);
    expect(movieLength(project)).toBeCloseTo(length, 10);
  });

  test('findMedia', () => {
    const project = { ...newProject(), media: [photo, video] };
    expect(findMedia(project, video.id)).toBe(video);
    expect(findMedia(project, 'gone')).toBeUndefined();
  });

  test('sourceTime follows the clip speed from its in point', () => {
    const clip = { ...newMainClip(video), in: 10, speed: 2 };
    const [, lc] = layoutMain([still(3), clip]);
    expect(sourceTime(lc, 4)).toBe(12);
  });
});

test.each([
  [-3, false, 30, '00:00'],
  [Infinity, false, 30, '00:00'],
  [NaN, true, 30, '00:00.00'],
  [187, false, 30, '03:07'],
  [3599.9, false, 30, '59:59'],
  [3600, false, 30, '1:00:00'],
  [3723, false, 30, '1:02:03'],
  [1.5, true, 30, '00:01.15'],
  [1.2, true, 30, '00:01.06'],
  [5.5, true, 25, '00:05.12'],
  [36000, true, 30, '10:00:00.00'],
])('formatTime(%s, %s, %s) is %s', (seconds, withFrames, fps, text) => {
  expect(formatTime(seconds, { withFrames, fps })).toBe(text);
});

describe('splitMainAt', () => {
  test.each([[0.1], [3.9], [0.2], [3.8], [5], [-1]])('a 4 s photo clip split at %s s stays whole', (t) => {
    const project = { ...newProject(), main: [still(4)] };
    expect(splitMainAt(project, t)).toBe(project);
  });

  test('a photo clip split in the middle gives two halves covering the same source', () => {
    const clip = { ...still(4, 1), fadeIn: 0.5, fadeOut: 0.7 };
    const other = still(2);
    const project = { ...newProject(), main: [other, clip] };
    const { main } = splitMainAt(project, 3); // the clip lies at 1..5
    expect(main).toHaveLength(3);
    expect(main[0]).toBe(other);
    expect(main[1]).toEqual({ ...clip, out: 2, fadeOut: 0 });
    expect(main[2]).toEqual({ ...clip, id: main[2].id, in: 2, fadeIn: 0, transition: null });
    expect(main[2].id).toMatch(/^m/);
    expect(main[2].id).not.toBe(clip.id);
    expect(project.main).toEqual([other, clip]);
  });

  test('a 2x video is split at its source time', () => {
    const clip = { ...newMainClip(video), in: 10, out: 30, speed: 2 };
    const [first, second] = splitMainAt({ ...newProject(), main: [clip] }, 4).main;
    expect([first.in, first.out, second.in, second.out]).toEqual([10, 18, 18, 30]);
  });
});

describe('splitItemAt', () => {
  const sound: AudioItem = { ...newAudioItem(fakeMedia('audio', 30), 10, 'voice'), in: 5, duration: 6 };

  test('a sound item starting at 10 s with in 5, split at 12 s', () => {
    const [first, second] = splitItemAt([sound], sound.id, 12);
    expect(first).toEqual({ ...sound, duration: 2 });
    expect(second).toEqual({ ...sound, id: second.id, start: 12, duration: 4, in: 7 });
    expect(second.id).toMatch(/^s/);
  });

  test('a text item split leaves no in key on either half', () => {
    const title = newTextItem(0, 'Hi', {}, 4);
    const halves = splitItemAt([title], title.id, 1);
    expect(halves.map((item) => [item.start, item.duration, 'in' in item])).toEqual([[0, 1, false], [1, 3, false]]);
    expect(halves[1].style).toEqual(title.style);
  });

  test.each([
    ['a missing id', 'nope', 12],
    ['0.2 s after the start', sound.id, 10.2],
    ['0.2 s before the end', sound.id, 15.8],
  ])('%s returns the same list', (_what, id, t) => {
    const items = [sound];
    expect(splitItemAt(items, id, t)).toBe(items);
  });
});
