import { describe, expect, it } from 'vitest';
import { atempoChain, mixBus, soundChain } from './sound-chain';

describe('atempoChain', () => {
  it.each([
    [1, []],
    [1.0005, []],
    [1.5, ['atempo=1.5']],
    [2, ['atempo=2']],
    [4, ['atempo=2', 'atempo=2']],
    [8, ['atempo=2', 'atempo=2', 'atempo=2']],
    [3, ['atempo=2', 'atempo=1.5']],
    [0.25, ['atempo=0.5', 'atempo=0.5']],
    [0.3, ['atempo=0.5', 'atempo=0.6']],
    // A damaged speed must not loop for ever.
    [0, []],
    [-2, []],
    [Number.NaN, []],
  ])('speed %s', (speed, filters) => {
    expect(atempoChain(speed)).toEqual(filters);
  });
});

describe('soundChain', () => {
  it('writes the music item of the example', () => {
    expect(soundChain({ input: 3, label: 'au0', length: 10, volume: 0.7, fadeIn: 1, fadeOut: 2, start: 2 })).toBe(
      '[3:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo,' +
        'atrim=duration=10,volume=0.7,afade=t=in:st=0:d=1,afade=t=out:st=8:d=2,adelay=delays=2000:all=1[au0]',
    );
  });

  it('holds fades within the length and puts the speed before resampling', () => {
    expect(soundChain({ input: 0, label: 'ma1', speed: 4, length: 1.5, volume: 1, fadeIn: 2, fadeOut: 3, start: 0 }))
      .toBe('[0:a]asetpts=PTS-STARTPTS,atempo=2,atempo=2,aresample=48000,' +
        'aformat=sample_fmts=fltp:channel_layouts=stereo,atrim=duration=1.5,volume=1,' +
        'afade=t=in:st=0:d=1.5,afade=t=out:st=0:d=1.5[ma1]');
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
