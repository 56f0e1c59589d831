import { describe, expect, it } from 'vitest';
import { renderMusic } from './render-music';
import { encodeWav } from './wav';
import { currentMusicPreview, playMusicPreview, stopMusicPreview } from './music-preview';

const bytesOf = (base64: string) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
/** The largest difference between two channels of samples. */
function maxDifference(a: Float32Array, b: Float32Array): number {
  let max = 0;
  for (let i = 0; i < a.length; i++) max = Math.max(max, Math.abs(a[i] - b[i]));
  return max;
}
const text = (bytes: Uint8Array, from: number) => String.fromCharCode(...bytes.subarray(from, from + 4));

describe('renderMusic', () => {
  it.each([
    ['happy', 3.3, 44100],
    ['lofi', 2, 48000],
  ])('renders %s for %d s at %d Hz as ceil(T x rate) stereo frames, the same each time', async (mood, seconds, rate) => {
    const first = await renderMusic({ mood, seed: 21 }, seconds, rate);
    const second = await renderMusic({ mood, seed: 21 }, seconds, rate);
    expect([first.numberOfChannels, first.length, first.sampleRate]).toEqual([2, Math.ceil(seconds * rate), rate]);
    // The renderer's reverb runs its long stages apart and may round differently from one render
    // to the next, far below the 16-bit step (3e-5) of the stored file.
    for (const c of [0, 1]) expect(maxDifference(second.getChannelData(c), first.getChannelData(c))).toBeLessThan(1e-6);
    const silence = new Float32Array(first.length);
    expect(maxDifference(first.getChannelData(0), silence), 'not silence').toBeGreaterThan(0.01);
  });

  it.each([0, -3])('refuses a length of %d with a clear message', async (seconds) => {
    await expect(renderMusic({ mood: 'calm', seed: 1 }, seconds)).rejects.toThrow(
      `Music needs a length of more than 0 seconds (asked for ${seconds}).`,
    );
  });
});

describe('encodeWav', () => {
  it('writes the PCM header and full-scale extremes', async () => {
    const buffer = new AudioBuffer({ numberOfChannels: 2, length: 4, sampleRate: 44100 });
    buffer.copyToChannel(Float32Array.from([-1, 1, -1.5, 0.5]), 0);
    buffer.copyToChannel(Float32Array.from([1, -1, 1.5, -0.5]), 1);
    const bytes = bytesOf(await encodeWav(buffer));
    const view = new DataView(bytes.buffer);
    expect([text(bytes, 0), text(bytes, 8), text(bytes, 12), text(bytes, 36)]).toEqual(['RIFF', 'WAVE', 'fmt ', 'data']);
    expect([
      view.getUint32(4, true),
      view.getUint32(16, true),
      view.getUint16(20, true),
      view.getUint16(22, true),
      view.getUint32(24, true),
      view.getUint32(28, true),
      view.getUint16(32, true),
      view.getUint16(34, true),
      view.getUint32(40, true),
    ]).toEqual([36 + 16, 16, 1, 2, 44100, 44100 * 4, 4, 16, 16]);
    const samples = Array.from({ length: 8 }, (_, i) => view.getInt16(44 + 2 * i, true));
    expect(samples).toEqual([-32768, 32767, 32767, -32768, -32768, 32767, 16383, -16384]);
  });

  it('makes a 30 s stereo tune 44 + 30 x 44,100 x 4 bytes long', async () => {
    const wav = await encodeWav(await renderMusic({ mood: 'calm', seed: 3 }, 30));
    expect(bytesOf(wav).length).toBe(44 + 30 * 44100 * 4);
  });
});

describe('music previews', () => {
  it('plays only the newest request, whatever order the renderings end in', async () => {
    // The long one is asked for first and finishes last.
    const older = playMusicPreview({ mood: 'cinematic', seed: 1 }, 40);
    const newer = playMusicPreview({ mood: 'happy', seed: 2 }, 1);
    const playingOnceStarted = newer.then(() => currentMusicPreview());
    const playingWhenOlderEnds = older.then(() => currentMusicPreview());
    expect(await Promise.all([older, newer])).toEqual([false, true]);
    expect(await playingOnceStarted).toEqual({ mood: 'happy', seed: 2 });
    // By then the short newer one may have played to its end, but the older one never plays.
    expect(await playingWhenOlderEnds).not.toEqual({ mood: 'cinematic', seed: 1 });
    stopMusicPreview();
    expect(currentMusicPreview()).toBeNull();
  });

  it('drops a request still rendering when stopped', async () => {
    const pending = playMusicPreview({ mood: 'calm', seed: 5 }, 3);
    stopMusicPreview();
    expect(await pending).toBe(false);
    expect(currentMusicPreview()).toBeNull();
  });

  it('fails with the reason and leaves nothing playing', async () => {
    await playMusicPreview({ mood: 'calm', seed: 1 }, 1);
    await expect(playMusicPreview({ mood: 'polka', seed: 1 })).rejects.toThrow('There is no music mood called "polka".');
    expect(currentMusicPreview()).toBeNull();
  });
});
