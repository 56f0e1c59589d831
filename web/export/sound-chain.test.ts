import { describe, expect, it } from 'vitest';
import { missingFilterMessage, mixBus, soundChain, stretchFilters } from './sound-chain';

describe('stretchFilters', () => {
  it.each([
    [1, []],
    [1.0005, []],
    [2, ['rubberband=tempo=2']],
    [8, ['rubberband=tempo=8']],
    [0.25, ['rubberband=tempo=0.25']],
    // A damaged speed is no change of speed.
    [0, []],
    [-2, []],
    [Number.NaN, []],
  ])('speed %s', (speed, filters) => {
    expect(stretchFilters(speed)).toEqual(filters);
  });
});

describe('soundChain', () => {
  it('writes the music item of the example', () => {
    expect(soundChain({ input: 3, label: 'au0', length: 10, volume: 0.7, fadeIn: 1, fadeOut: 2, start: 2 })).toBe(
      '[3:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo,' +
        'atrim=duration=10,volume=0.7,afade=t=in:st=0:d=1,afade=t=out:st=8:d=2,adelay=delays=2000:all=1[au0]',
    );
  });

  it.each([
    // Skipped before the stretch, as source time.
    [0.2, 'atrim=start=0.2,asetpts=PTS-STARTPTS,aresample=48000,rubberband=tempo=4,aformat=sample_fmts=fltp:channel_layouts=stereo,'],
    // Missing source time is silence after it, as movie time: 0.02 s of source at 4x is 0.005 s.
    [-0.02, 'asetpts=PTS-STARTPTS,aresample=48000,rubberband=tempo=4,aformat=sample_fmts=fltp:channel_layouts=stereo,' +
      'adelay=delays=240S:all=1,'],
  ])('skips %s s of source and holds fades within the length, the speed after resampling', (skip, head) => {
    expect(soundChain({ input: 0, label: 'ma1', speed: 4, length: 1.5, volume: 1, fadeIn: 2, fadeOut: 3, start: 0, skip }))
      .toBe(`[0:a]${head}atrim=duration=1.5,volume=1,afade=t=in:st=0:d=1.5,afade=t=out:st=0:d=1.5[ma1]`);
  });
});

describe('mixBus', () => {
  it.each([
    [[], { label: null, chain: null }],
    [['au0'], { label: 'au0', chain: null }],
    [['ma0', 'au1', 'oa0'],
      { label: 'voicebus', chain: '[ma0][au1][oa0]amix=inputs=3:normalize=0:dropout_transition=0[voicebus]' }],
  ])('%j', (labels, bus) => {
    expect(mixBus(labels, 'voicebus')).toEqual(bus);
  });
});

describe('missingFilterMessage', () => {
  const clips = (...speeds: number[]) => speeds.map((speed) => ({ speed }));
  it.each([
    ['a changed speed and a build without the stretch', clips(1, 2), ['scale', 'amix'], true],
    ['a changed speed and a build with it', clips(0.5), ['rubberband', 'scale'], false],
    ['every clip at normal speed', clips(1, 1.0001), ['scale'], false],
    ['a build whose filters are not known', clips(2), [], false],
    ['no list at all', clips(2), undefined, false],
  ])('%s', (_what, main, filters, refused) => {
    const message = missingFilterMessage(main, filters);
    expect(message !== null).toBe(refused);
    if (message) expect(message).toMatch(/"rubberband".*normal speed/);
  });
});
