import { describe, expect, it } from 'vitest';
import { newAudioItem, newMainClip, newOverlayItem, newTextItem, type Project } from '../model/project';
import { fakeMedia, fourClips } from '../model/test-fixtures';
import { movedStart, snappedTime, trimmedItem, trimmedMainClip } from './edits';

const photo = fakeMedia('image', 0, 'photo');
const video = fakeMedia('video', 10, 'video');
const song = fakeMedia('audio', 8, 'song');

describe('trimming main clips', () => {
  const still = { ...newMainClip(photo), out: 4 };
  it.each([
    ['right edge out', 'r', 1, 5],
    ['left edge in', 'l', 1, 3],
    ['left edge out', 'l', -2, 6],
    ['never past 600 s', 'r', 1000, 600],
    ['never under 0.2 s', 'r', -10, 0.2],
  ] as const)('a 4 s photo, %s', (_name, side, d, length) => {
    expect(trimmedMainClip(still, photo, side, d)).toEqual({ in: 0, out: length });
  });

  const fast = { ...newMainClip(video), in: 2, out: 8, speed: 2 };
  it.each([
    ['one timeline second off the start moves the in point by two', 'l', 1, { in: 4, out: 8 }],
    ['the start cannot go before the file', 'l', -5, { in: 0, out: 8 }],
    ['the start leaves 0.2 s of timeline', 'l', 10, { in: 7.6, out: 8 }],
    ['the end stops at the end of the file', 'r', 5, { in: 2, out: 10 }],
    ['the end leaves 0.2 s of timeline', 'r', -10, { in: 2, out: 2.4 }],
  ] as const)('a clip at speed 2: %s', (_name, side, d, fields) => {
    const got = trimmedMainClip(fast, video, side, d);
    expect(got.in).toBeCloseTo(fields.in);
    expect(got.out).toBeCloseTo(fields.out);
  });

  it('a clip whose media is gone stops at its own out point', () => {
    expect(trimmedMainClip(fast, undefined, 'r', 5)).toEqual({ in: 2, out: 8 });
  });
});

describe('snappedTime', () => {
  const project: Project = {
    ...fourClips([video, song]),
    texts: [{ ...newTextItem(20, 'A'), id: 't1', duration: 2 }],
  };
  it.each([
    ['the playhead within 8 pixels', 5.1, 5, 5],
    ['nothing within reach', 5.2, 5, 5.2],
    ['0 before a nearer playhead', 0.1, 0.05, 0],
    ['a clip edge', 6.9, 30, 7],
    ['a title end', 22.1, 30, 22],
  ])('%s', (_name, time, playhead, snapped) => {
    expect(snappedTime(time, project, null, { playhead, zoom: 60 })).toBeCloseTo(snapped);
  });

  it('leaves out the item itself', () => {
    expect(snappedTime(20.05, project, 't1', { playhead: 30, zoom: 60 })).toBe(20.05);
  });
});

describe('moving and trimming items', () => {
  const snapTo = (edges: number[]) => (t: number) => edges.find((e) => Math.abs(e - t) * 60 < 8) ?? t;

  it.each([
    ['the start snaps first', 4, 1.05, [5], 5],
    ['else the end lands on an edge', 4, 2.95, [9], 7],
    ['never before 0', 1, -5, [], 0],
    ['free when nothing is near', 4, 1.5, [100], 5.5],
  ])('%s', (_name, start, d, edges, got) => {
    expect(movedStart({ start, duration: 2 }, d, snapTo(edges))).toBeCloseTo(got);
  });

  const sound = { ...newAudioItem(song, 2, 'voice'), id: 's', in: 0.5, duration: 4 };
  const overlay = { ...newOverlayItem(video, 1), id: 'o', in: 3, duration: 5 };
  const still = { ...newOverlayItem(photo, 1), id: 'p', duration: 5 };
  const free = (t: number) => t;
  it.each([
    ['a sound start stops at its in point 0', { item: sound, kind: 'audio' }, 'l', -3, free, { start: 1.5, duration: 4.5, in: 0 }],
    ['a sound start leaves 0.2 s even past a snap target', { item: sound, kind: 'audio' }, 'l', 3.9, snapTo([6.1]), { start: 5.8, duration: 0.2, in: 4.3 }],
    ['a sound end stretches without limit', { item: sound, kind: 'audio' }, 'r', 100, free, { duration: 104 }],
    ['a video overlay end stops at its source end', { item: overlay, kind: 'overlay', media: video }, 'r', 10, free, { duration: 7 }],
    ['a photo overlay start keeps its in point', { item: still, kind: 'overlay', media: photo }, 'l', -0.5, free, { start: 0.5, duration: 5.5 }],
    ['a title start snaps', { item: { ...newTextItem(3, 'x'), duration: 4 }, kind: 'text' }, 'l', 0.95, snapTo([4]), { start: 4, duration: 3 }],
  ] as const)('%s', (_name, subject, side, d, snap, fields) => {
    const got = trimmedItem(subject as Parameters<typeof trimmedItem>[0], side, d, snap);
    expect(Object.keys(got).sort()).toEqual(Object.keys(fields).sort());
    for (const [k, v] of Object.entries(fields)) expect(got[k as keyof typeof got]).toBeCloseTo(v);
  });
});
