import { afterEach, describe, expect, test, vi } from 'vitest';
import { canvasPresets } from './canvas';
import { fakeMedia } from './test-fixtures';
import { makeId } from './ids';
import {
  defaultTextStyle,
  newAudioItem,
  newMainClip,
  newOverlayItem,
  newProject,
  newTextItem,
} from './project';

afterEach(() => vi.restoreAllMocks());

describe('makeId', () => {
  test.each([
    ['m', /^m[0-9a-z]{10}$/],
    ['media', /^media[0-9a-z]{10}$/],
    ['qmt', /^qmt[0-9a-z]{10}$/],
  ])('%s ids are the prefix and ten base-36 characters', (prefix, form) => {
    expect(makeId(prefix)).toMatch(form);
  });

  test('ids of one millisecond share the clock part and differ in the random part', () => {
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_123_456);
    const a = makeId('m');
    const b = makeId('m');
    expect(a).not.toBe(b);
    expect(a.slice(-3)).toBe((1_700_000_123_456).toString(36).slice(-3));
    expect(b.slice(-3)).toBe(a.slice(-3));
  });

  test('a random fraction with a short base-36 text still gives seven random characters', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.5); // "0.i"
    expect(makeId('t')).toMatch(/^ti000000[0-9a-z]{3}$/);
  });
});

describe('factories', () => {
  test('a new project has the documented defaults, in file key order', () => {
    const project = newProject();
    expect(Object.keys(project)).toEqual([
      'version', 'name', 'width', 'height', 'fps', 'background', 'duckMusic', 'normalize',
      'media', 'main', 'texts', 'overlays', 'audio',
    ]);
    expect(project).toMatchObject({ version: 1, name: 'My movie', width: 3840, height: 2160, fps: 30, background: '#000000' });
    expect(newProject('Holiday').name).toBe('Holiday');
  });

  test.each([
    ['a picture', fakeMedia('image'), 4, 'zoom-in'],
    ['a video', fakeMedia('video', 12.5), 12.5, 'none'],
    ['a video shorter than the shortest clip', fakeMedia('video', 0.05), 0.2, 'none'],
  ] as const)('a main clip of %s', (_what, media, out, motion) => {
    const clip = newMainClip(media);
    expect(clip).toMatchObject({ mediaId: media.id, in: 0, out, speed: 1, volume: 1, mute: false, transition: null });
    expect(clip.visual.motion).toBe(motion);
    expect(clip.id).toMatch(/^m/);
    expect(Object.keys(clip)).toEqual(['id', 'mediaId', 'in', 'out', 'speed', 'volume', 'mute', 'fadeIn', 'fadeOut', 'visual', 'transition']);
  });

  test('a picture clip takes the given photo length', () => {
    expect(newMainClip(fakeMedia('image'), 2.5).out).toBe(2.5);
  });

  test('a text item keeps every default the overrides leave alone, in the default key order', () => {
    const item = newTextItem(3, 'Hello', { outline: '#000000', weight: 900, font: undefined });
    expect(item).toMatchObject({ start: 3, duration: 4, text: 'Hello', role: 'title' });
    expect(item.style).toEqual({ ...defaultTextStyle(), outline: '#000000', weight: 900 });
    expect(Object.keys(item.style)).toEqual(Object.keys(defaultTextStyle()));
    expect(newTextItem(0, 'x', {}, 7).duration).toBe(7);
  });

  test.each([
    ['picture', fakeMedia('image'), 5],
    ['video', fakeMedia('video', 9), 9],
  ] as const)('an overlay of a %s', (_what, media, duration) => {
    expect(newOverlayItem(media, 2)).toMatchObject({
      mediaId: media.id, start: 2, in: 0, duration, x: 0.78, y: 0.24, w: 0.32, opacity: 1, fade: 0.3, volume: 0,
    });
  });

  test.each([
    ['music', 0.7, 1, 2],
    ['voice', 1, 0, 0],
  ] as const)('a %s item', (track, volume, fadeIn, fadeOut) => {
    const item = newAudioItem(fakeMedia('audio', 30), 1, track);
    expect(item).toMatchObject({ track, start: 1, in: 0, duration: 30, volume, fadeIn, fadeOut, loop: false });
    expect(item.id).toMatch(/^a/);
  });
});

test('canvas presets: each named once with a tip, every side even, a new project\'s size among them', () => {
  expect(new Set(canvasPresets.map((preset) => preset.label)).size).toBe(canvasPresets.length);
  const { width, height } = newProject();
  expect(canvasPresets.some((preset) => preset.w === width && preset.h === height)).toBe(true);
  for (const preset of canvasPresets) expect([preset.w % 2, preset.h % 2, preset.tip.length > 0]).toEqual([0, 0, true]);
});
