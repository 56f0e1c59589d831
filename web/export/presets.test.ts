import { describe, expect, it } from 'vitest';
import { codecs, isAudioOnlyCodec } from './codecs';
import { ffColour } from './ff-colour';
import { effectiveVideoKbps, evenSize, outputSize } from './output';
import { exportPresets, findPreset } from './presets';

const preset = (id: string) => findPreset(id)!;

describe('export preset catalogue', () => {
  it('names each destination once and lists each group in one run, in the dialog\'s order', () => {
    const ids = exportPresets.map((p) => p.presetId);
    expect(new Set(ids).size).toBe(ids.length);
    // One entry per run of equal groups: a group split in two would show twice.
    const runs = exportPresets.map((p) => p.group).filter((group, i, all) => group !== all[i - 1]);
    expect(runs).toEqual(['YouTube', 'Social', 'Streaming & pro', 'Web', 'Audio only']);
  });

  it('uses only known formats, each in one of its own containers, with hardware allowed and a tip', () => {
    for (const p of exportPresets) {
      const codec = codecs.find((c) => c.id === p.codec);
      expect(codec?.containers, p.presetId).toContain(p.container);
      expect(p.hardware).toBe(true);
      expect(p.tip.length).toBeGreaterThan(10);
    }
  });

  it('keeps the destination limits of the rows that have them', () => {
    const limited = exportPresets.filter((p) => p.maxSeconds || p.maxMB);
    expect(limited.map((p) => [p.presetId, p.maxSeconds, p.maxMB])).toEqual([
      ['yt-shorts', 180, undefined],
      ['ig-reels', 180, undefined],
      ['x', 140, 512],
      ['linkedin', 600, undefined],
    ]);
  });

  it('marks exactly the sound formats as audio only', () => {
    expect(codecs.filter((c) => isAudioOnlyCodec(c.id)).map((c) => c.id)).toEqual(['mp3', 'aac', 'wav']);
    expect(codecs.filter((c) => !c.video).map((c) => c.id)).toEqual(['mp3', 'aac', 'wav']);
    expect(codecs.filter((c) => !c.audio).map((c) => c.id)).toEqual(['gif']);
  });
});

describe('effectiveVideoKbps', () => {
  it.each([
    ['yt-4k', 60, 67500],
    ['yt-4k', 30, 45000],
    ['yt-4k', 40, 45000],
    ['yt-1080', 50, 15000],
    ['webm', 60, 0],
    ['whatsapp', 59.94, 3750],
  ])('%s at %s fps -> %s kbit/s', (id, fps, kbps) => {
    expect(effectiveVideoKbps(preset(id), fps)).toBe(kbps);
  });
});

describe('outputSize', () => {
  it.each([
    ['gif on a 3840 x 2160 movie', { width: 480, height: 0 }, 3840, 2160, 480, 270],
    ['gif on a portrait movie (853.3 made even upwards)', { width: 480, height: 0 }, 2160, 3840, 480, 854],
    ['archive-hevc keeps the movie', { width: 0, height: 0 }, 1920, 1080, 1920, 1080],
    ['only a height', { width: 0, height: 720 }, 1920, 1080, 1920, 720],
    ['odd sides made even', { width: 1081, height: 1079 }, 1920, 1080, 1082, 1080],
    ['never below 2', { width: 1, height: 0 }, 3840, 2160, 2, 2],
  ])('%s', (_name, settings, mw, mh, w, h) => {
    expect(outputSize(settings, mw, mh)).toEqual({ w, h });
  });

  it('evenSize rounds halves up and keeps at least 2', () => {
    expect([135, 853, 1081, 1079, 0, -7, 2].map(evenSize)).toEqual([136, 854, 1082, 1080, 2, 2, 2]);
  });
});

describe('ffColour', () => {
  it.each([
    ['#1a2b3c', '0x1a2b3c'],
    ['#000000', '0x000000'],
    ['#abc', '0xabc000'],
    ['#1a2b3c4d', '0x1a2b3c'],
  ])('%s -> %s', (colour, text) => {
    expect(ffColour(colour)).toBe(text);
  });
});
