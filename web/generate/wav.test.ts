import { describe, expect, it } from 'vitest';
import { encodeWav, pcm16, toBase64, type SampleBuffer } from './wav';

function buffer(channels: number[][], sampleRate = 44100): SampleBuffer {
  return {
    numberOfChannels: channels.length,
    sampleRate,
    length: channels[0].length,
    getChannelData: (c: number) => Float32Array.from(channels[c]),
  };
}

describe('pcm16', () => {
  it.each([
    [-1, -32768],
    [1, 32767],
    [-2, -32768],
    [2, 32767],
    [0.5, 16383],
    [-0.5, -16384],
    [1e-6, 0],
    [-1e-6, 0],
    [0, 0],
  ])('%d becomes %d', (sample, value) => {
    expect(pcm16(sample)).toBe(value);
  });
});

describe('toBase64', () => {
  it('matches the standard encoding with padding, across slice boundaries', async () => {
    for (const size of [0, 1, 2, 3, 4, 5, (3 << 20) + 1, (3 << 20) * 2 + 2]) {
      const bytes = new Uint8Array(size);
      for (let i = 0; i < size; i++) bytes[i] = (i * 7919) % 256;
      expect(await toBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
    }
  });
});

describe('encodeWav', () => {
  it('interleaves the frames after the header, slice after slice', async () => {
    const frames = 300_000; // past one slice of frames
    const left = Array.from({ length: frames }, (_, i) => (i % 3) - 1);
    const right = Array.from({ length: frames }, (_, i) => -((i % 3) - 1));
    const bytes = Buffer.from(await encodeWav(buffer([left, right], 22050)), 'base64');
    expect(bytes.length).toBe(44 + frames * 4);
    expect(bytes.readUInt32LE(24)).toBe(22050);
    for (const i of [0, 1, 2, 262143, 262144, 262145, frames - 1]) {
      expect([bytes.readInt16LE(44 + i * 4), bytes.readInt16LE(46 + i * 4)]).toEqual([pcm16(left[i]), pcm16(right[i])]);
    }
  });

  it('writes a mono file', async () => {
    const bytes = Buffer.from(await encodeWav(buffer([[0.25, -0.25]], 8000)), 'base64');
    expect([bytes.readUInt16LE(22), bytes.readUInt32LE(28), bytes.readUInt16LE(32), bytes.readUInt32LE(40)]).toEqual([1, 16000, 2, 4]);
    expect([bytes.readInt16LE(44), bytes.readInt16LE(46)]).toEqual([8191, -8192]);
  });
});
