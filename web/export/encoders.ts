// Choosing an FFmpeg encoder for a format, and the output arguments for picture and sound. What
// each format allows (its encoders, pixel format, sound) is its record in codecs.ts.
import { findCodec, pixelFormatOf, soundEncoding } from './codecs';

const hardwareSuffixes = ['_nvenc', '_qsv', '_amf', '_mf', '_videotoolbox'];

export function isHardwareEncoder(encoder: string): boolean {
  return hardwareSuffixes.some((suffix) => encoder.endsWith(suffix));
}

/** The format's one built-in video encoder, or else the preferred available one (see `pickEncoder`). */
export function videoEncoderFor(format: string, available: readonly string[], hardwareAllowed: boolean): string | null {
  return findCodec(format)?.builtInEncoder ?? pickEncoder(format, available, hardwareAllowed);
}

/**
 * The preferred available encoder; with hardware not allowed a software one first, but a
 * machine that only has a hardware encoder for the format still gets it.
 */
export function pickEncoder(format: string, available: readonly string[], hardwareAllowed: boolean): string | null {
  const candidates = findCodec(format)?.encoderChoices ?? [];
  const present = candidates.filter((name) => available.includes(name));
  return present.find((name) => hardwareAllowed || !isHardwareEncoder(name)) ?? present[0] ?? null;
}

/** -b:v, -maxrate and -bufsize for a bit rate of K kbit/s. */
function rateArgs(kbps: number): string[] {
  return ['-b:v', `${kbps}k`, '-maxrate', `${Math.round(1.5 * kbps)}k`, '-bufsize', `${2 * kbps}k`];
}

/** The video encoder's output arguments; a bit rate of 0 is automatic and handled per encoder. */
export function videoEncoderArgs(format: string, encoder: string, kbps: number, fps: number): string[] {
  const gop = String(Math.round(2 * fps));
  const pixels = ['-pix_fmt', pixelFormatOf(format)];
  switch (encoder) {
    case 'libx264':
      return ['-c:v', 'libx264', '-preset', 'medium', '-profile:v', 'high', ...rateArgs(kbps),
        '-g', gop, '-bf', '2', ...pixels];
    case 'libx265':
      return ['-c:v', 'libx265', '-preset', 'medium', ...rateArgs(kbps), ...tagArgs(format), ...pixels];
    case 'libopenh264':
      return ['-c:v', 'libopenh264', '-b:v', `${kbps}k`, '-g', gop, ...pixels];
    case 'libsvtav1':
      return ['-c:v', 'libsvtav1', '-preset', '8', ...(kbps > 0 ? ['-b:v', `${kbps}k`] : ['-crf', '30']),
        '-g', gop, ...pixels];
    case 'libvpx-vp9':
      return ['-c:v', 'libvpx-vp9', ...(kbps > 0 ? ['-b:v', `${kbps}k`] : ['-b:v', '0', '-crf', '31']),
        '-deadline', 'good', '-cpu-used', '4', '-row-mt', '1', ...pixels];
    case 'prores_ks':
      return ['-c:v', 'prores_ks', '-profile:v', '3', '-vendor', 'apl0', ...pixels];
    default:
      return hardwareEncoderArgs(format, encoder, kbps, gop);
  }
}

function tagArgs(format: string): string[] {
  const tag = findCodec(format)?.videoTag;
  return tag ? ['-tag:v', tag] : [];
}

function hardwareEncoderArgs(format: string, encoder: string, kbps: number, gop: string): string[] {
  const args = ['-c:v', encoder];
  if (encoder.endsWith('_nvenc')) args.push('-preset', 'p5', '-rc', 'vbr');
  else if (encoder.endsWith('_qsv')) args.push('-preset', 'medium');
  else if (encoder.endsWith('_amf')) args.push('-quality', 'quality', '-rc', 'vbr_peak');
  if (format === 'h264') args.push('-profile:v', encoder.endsWith('_mf') ? '100' : 'high');
  // Hardware encoders have no quality mode shared by all makers: automatic means 20 Mbit/s.
  args.push(...rateArgs(kbps || 20000), '-g', gop, ...tagArgs(format));
  // Intel's encoders take their own 4:2:0 layout.
  args.push('-pix_fmt', encoder.endsWith('_qsv') ? 'nv12' : pixelFormatOf(format));
  return args;
}

/** The sound encoder's output arguments; a bit rate of 0 takes the format's default. */
export function audioEncoderArgs(format: string, container: string, kbps: number): string[] {
  const { encoder, defaultKbps } = soundEncoding(format, container);
  return defaultKbps === undefined ? ['-c:a', encoder] : ['-c:a', encoder, '-b:a', `${kbps || defaultKbps}k`];
}
