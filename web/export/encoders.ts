// Choosing an FFmpeg encoder for a format, and the output arguments for picture and sound.

/** For each video format with a choice of encoders, FFmpeg's names in order of preference. */
export const encoderCandidates: Readonly<Record<string, readonly string[]>> = {
  h264: ['h264_nvenc', 'h264_qsv', 'h264_amf', 'h264_videotoolbox', 'libx264', 'libopenh264', 'h264_mf'],
  hevc: ['hevc_nvenc', 'hevc_qsv', 'hevc_amf', 'hevc_videotoolbox', 'libx265', 'hevc_mf'],
  av1: ['av1_nvenc', 'av1_qsv', 'av1_amf', 'libsvtav1'],
  vp9: ['libvpx-vp9'],
};

const hardwareSuffixes = ['_nvenc', '_qsv', '_amf', '_mf', '_videotoolbox'];

export function isHardwareEncoder(encoder: string): boolean {
  return hardwareSuffixes.some((suffix) => encoder.endsWith(suffix));
}

/**
 * The preferred available encoder; with hardware not allowed a software one first, but a
 * machine that only has a hardware encoder for the format still gets it.
 */
export function pickEncoder(format: string, available: readonly string[], hardwareAllowed: boolean): string | null {
  const candidates = Object.hasOwn(encoderCandidates, format) ? encoderCandidates[format] : [];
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
  switch (encoder) {
    case 'libx264':
      return ['-c:v', 'libx264', '-preset', 'medium', '-profile:v', 'high', ...rateArgs(kbps),
        '-g', gop, '-bf', '2', '-pix_fmt', 'yuv420p'];
    case 'libx265':
      // hvc1 so that Apple players accept HEVC in MP4 and MOV.
      return ['-c:v', 'libx265', '-preset', 'medium', ...rateArgs(kbps), '-tag:v', 'hvc1', '-pix_fmt', 'yuv420p'];
    case 'libopenh264':
      return ['-c:v', 'libopenh264', '-b:v', `${kbps}k`, '-g', gop, '-pix_fmt', 'yuv420p'];
    case 'libsvtav1':
      return ['-c:v', 'libsvtav1', '-preset', '8', ...(kbps > 0 ? ['-b:v', `${kbps}k`] : ['-crf', '30']),
        '-g', gop, '-pix_fmt', 'yuv420p'];
    case 'libvpx-vp9':
      return ['-c:v', 'libvpx-vp9', ...(kbps > 0 ? ['-b:v', `${kbps}k`] : ['-b:v', '0', '-crf', '31']),
        '-deadline', 'good', '-cpu-used', '4', '-row-mt', '1', '-pix_fmt', 'yuv420p'];
    case 'prores_ks':
      return ['-c:v', 'prores_ks', '-profile:v', '3', '-vendor', 'apl0', '-pix_fmt', 'yuv422p10le'];
    default:
      return hardwareEncoderArgs(format, encoder, kbps, gop);
  }
}

function hardwareEncoderArgs(format: string, encoder: string, kbps: number, gop: string): string[] {
  const args = ['-c:v', encoder];
  if (encoder.endsWith('_nvenc')) args.push('-preset', 'p5', '-rc', 'vbr');
  else if (encoder.endsWith('_qsv')) args.push('-preset', 'medium');
  else if (encoder.endsWith('_amf')) args.push('-quality', 'quality', '-rc', 'vbr_peak');
  if (format === 'h264') args.push('-profile:v', encoder.endsWith('_mf') ? '100' : 'high');
  // Hardware encoders have no quality mode shared by all makers: automatic means 20 Mbit/s.
  args.push(...rateArgs(kbps || 20000), '-g', gop);
  if (format === 'hevc') args.push('-tag:v', 'hvc1');
  args.push('-pix_fmt', encoder.endsWith('_qsv') ? 'nv12' : 'yuv420p');
  return args;
}

/** The sound encoder's output arguments; a bit rate of 0 takes the format's default. */
export function audioEncoderArgs(format: string, container: string, kbps: number): string[] {
  if (format === 'wav') return ['-c:a', 'pcm_s16le'];
  if (format === 'mp3') return ['-c:a', 'libmp3lame', '-b:a', `${kbps || 320}k`];
  if (format === 'prores') return ['-c:a', 'pcm_s24le'];
  if (container === 'webm' || (format === 'vp9' && container === 'mkv')) {
    return ['-c:a', 'libopus', '-b:a', `${kbps || 160}k`];
  }
  return ['-c:a', 'aac', '-b:a', `${kbps || 320}k`];
}
