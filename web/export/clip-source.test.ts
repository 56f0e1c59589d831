import { describe, expect, it } from 'vitest';
import { clipSource, streamClockStart } from './clip-source';
import { videoTimingFilters } from './clip-chain';

describe('streamClockStart', () => {
  it.each([
    ['a unit not known: the seek point itself', 0.75, {}, undefined, 0.75],
    ['AC3 in AVI (32 ms): down to the unit before', 0.75, {}, '4/125', 0.736],
    ['AC3 in AVI: a half unit and more rounds up', 0.752, {}, '4/125', 0.768],
    ['MP3 in AVI (24 ms)', 0.75, {}, '1152/48000', 0.744],
    ['a 23.976 fps picture in AVI', 0.75, {}, '1001/24000', 18 * 1001 / 24000],
    ['Matroska (1 ms) keeps the seek point', 0.7509, {}, '1/1000', 0.751],
    ['a file starting at 1.4 s: counted with its start', 0.75, { start: 1.4 }, '4/125', 67 * 0.032 - 1.4],
    ['a damaged unit is taken as exact', 0.75, {}, '0/0', 0.75],
  ])('%s', (_name, seek, clock, unit, expected) => {
    expect(streamClockStart(seek, clock, unit)).toBeCloseTo(expected, 9);
  });
});

describe('clipSource', () => {
  it('puts each stream\'s clip start where its own clock has it', () => {
    const source = clipSource(1.013, 30, { start: 0, picture: '1/30', sound: '4/125' });
    expect(source).toMatchObject({ seek: 0.75, start: 1 });
    expect(source.pictureLead).toBeCloseTo(1 - 23 / 30, 9);
    expect(source.soundLead).toBeCloseTo(1 - 0.736, 9);
  });

  it('reads an in-point on a frame of a 29.97 fps source as that frame, though the rate is kept to two decimals', () => {
    // Frame 35 starts at 1.1678 s.
    expect(clipSource(36 * 1001 / 30000, 29.97).start).toBeCloseTo(1.2012, 9);
  });
});

describe('a damaged frame rate', () => {
  it.each([5e-324, 0, -30, Infinity, NaN, 1e9])('%s fps gives finite times and filters', (fps) => {
    const source = clipSource(1.5, fps);
    expect(source.start).toBe(1.5);
    expect(videoTimingFilters({ lead: 0, speed: 1, fps: 30, sourceFps: fps }).join(',')).not.toMatch(/Infinity|NaN/);
  });
});
