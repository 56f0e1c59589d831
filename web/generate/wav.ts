// WAV files of rendered music, as Base64 for the host's write. A 300 s stereo track is 53 MB of
// samples and 70 MB of Base64: the work goes in slices with a turn of the event loop between them,
// so the window keeps answering, and nothing passes a whole array as call arguments.

/** The part of a rendered buffer the encoder reads. */
export type SampleBuffer = Pick<AudioBuffer, 'numberOfChannels' | 'sampleRate' | 'length' | 'getChannelData'>;

export const wavHeaderBytes = 44;

/** Frames converted between two turns of the event loop (1 MB of stereo samples). */
const framesPerSlice = 1 << 18;
/** Bytes encoded between two turns; a multiple of 3, so slices join without padding. */
const bytesPerSlice = 3 << 20;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function writeHeader(view: DataView, channels: number, rate: number, frames: number): void {
  const dataSize = frames * channels * 2;
  const ascii = (at: number, text: string) => {
    for (let i = 0; i < text.length; i++) view.setUint8(at + i, text.charCodeAt(i));
  };
  ascii(0, 'RIFF');
  view.setUint32(4, 36 + dataSize, true);
  ascii(8, 'WAVE');
  ascii(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, channels, true);
  view.setUint32(24, rate, true);
  view.setUint32(28, rate * channels * 2, true);
  view.setUint16(32, channels * 2, true);
  view.setUint16(34, 16, true);
  ascii(36, 'data');
  view.setUint32(40, dataSize, true);
}

/** One sample as 16-bit PCM: clamped to -1..1, scaled by 32768 below zero and 32767 above,
 * truncated toward zero. */
export function pcm16(sample: number): number {
  const s = Math.max(-1, Math.min(1, sample));
  return Math.trunc(s < 0 ? s * 32768 : s * 32767) | 0;
}

/** The whole file: a 44-byte PCM header and the samples interleaved by frame. */
export async function wavBytes(buffer: SampleBuffer): Promise<Uint8Array> {
  const channels = buffer.numberOfChannels;
  const frames = buffer.length;
  const bytes = new Uint8Array(wavHeaderBytes + frames * channels * 2);
  const view = new DataView(bytes.buffer);
  writeHeader(view, channels, buffer.sampleRate, frames);
  const data = Array.from({ length: channels }, (_, c) => buffer.getChannelData(c));
  for (let from = 0; from < frames; from += framesPerSlice) {
    if (from > 0) await nextTurn();
    const to = Math.min(frames, from + framesPerSlice);
    let at = wavHeaderBytes + from * channels * 2;
    for (let frame = from; frame < to; frame++) {
      for (let c = 0; c < channels; c++) {
        view.setInt16(at, pcm16(data[c][frame]), true);
        at += 2;
      }
    }
  }
  return bytes;
}

const alphabet = new TextEncoder().encode('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/');
const pad = 61; // "="

function base64Slice(bytes: Uint8Array, from: number, to: number): string {
  const out = new Uint8Array(Math.ceil((to - from) / 3) * 4);
  let o = 0;
  let i = from;
  for (; i + 2 < to; i += 3) {
    const n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out[o++] = alphabet[n >>> 18];
    out[o++] = alphabet[(n >>> 12) & 63];
    out[o++] = alphabet[(n >>> 6) & 63];
    out[o++] = alphabet[n & 63];
  }
  if (i < to) {
    const two = i + 1 < to;
    const n = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    out[o++] = alphabet[n >>> 18];
    out[o++] = alphabet[(n >>> 12) & 63];
    out[o++] = two ? alphabet[(n >>> 6) & 63] : pad;
    out[o++] = pad;
  }
  return new TextDecoder().decode(out);
}

/** Standard Base64 with padding, made slice by slice. */
export async function toBase64(bytes: Uint8Array): Promise<string> {
  const parts: string[] = [];
  for (let from = 0; from < bytes.length; from += bytesPerSlice) {
    if (from > 0) await nextTurn();
    parts.push(base64Slice(bytes, from, Math.min(bytes.length, from + bytesPerSlice)));
  }
  return parts.join('');
}

/** The buffer as a 16-bit PCM WAV file, in Base64. */
export async function encodeWav(buffer: SampleBuffer): Promise<string> {
  return toBase64(await wavBytes(buffer));
}
