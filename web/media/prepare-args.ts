// FFmpeg argument lists of media preparation, exactly as handed to runFfmpeg (the host puts its
// fixed arguments in front). Pure: paths in, argument lists out. The user's file is always read
// as a local file, whatever its path looks like.
import { ffmpegInput } from '../export/ffmpeg-input';
import { literalPictureArgs } from '../export/literal-picture';
import type { PictureKind } from '../export/picture-kind';

/** A picture the web view cannot decode becomes one high-quality JPEG frame, read as the one file
 * its name names even when that looks like a frame-number pattern, and never larger than `longest`
 * on its longest side: the web view decodes it next. */
export function conversionArgs(input: string, out: string, longest: number, kind: PictureKind | null = null): string[] {
  return [...literalPictureArgs(input, kind), '-i', ffmpegInput(input),
    '-vf', `scale='min(${longest},iw)':'min(${longest},ih)':force_original_aspect_ratio=decrease`,
    '-frames:v', '1', '-q:v', '2', out];
}

/** Decoders of still pictures; a line of theirs in FFmpeg's errors is about the picture's own data. */
const pictureDecoders = ['mjpeg', 'png', 'apng', 'webp', 'gif', 'bmp', 'tiff', 'jpeg2000', 'jpegls', 'pam', 'ppm', 'pgm',
  'pbm', 'qoi', 'sgi', 'targa', 'pcx', 'sunrast', 'psd', 'dpx', 'exr', 'hdr', 'xbm', 'xpm', 'xwd', 'photocd'];
const decoderLine = new RegExp(`^\\[(${pictureDecoders.join('|')}) @ 0x[0-9a-f]+\\] `, 'm');

/** Whether FFmpeg's error text holds a picture decoder's complaint: the picture's data is damaged. */
export function decoderComplained(errors: string): boolean {
  return decoderLine.test(errors);
}

export interface PictureCopyRequest {
  input: string;
  work: { path: string; width: number; height: number };
  thumb: { path: string; width: number; height: number };
  /** PNG with an alpha channel (a picture that may be transparent) rather than JPEG. */
  png: boolean;
  /** Stop at the decoder's first error, so that a picture that decodes only in part fails. */
  strict?: boolean;
  /** What the file's bytes hold, when known: it is read as that, whatever its name. */
  kind?: PictureKind | null;
}

/**
 * A picture's working copy and thumbnail in one run: decoded once, turned upright by its EXIF
 * orientation (FFmpeg does that by itself, as a picture element does), scaled to the working
 * copy's size, and the thumbnail scaled down from that. Sizes are given, not left to FFmpeg, so
 * they are exactly those the page would make.
 */
export function pictureCopyArgs({ input, work, thumb, png, strict = false, kind = null }: PictureCopyRequest): string[] {
  // 4:2:0 JPEG at about the page's quality 0.93 (working copy) and 0.8 (thumbnail).
  const encoding = (quality: number) => (png ? ['-pix_fmt', 'rgba'] : ['-pix_fmt', 'yuvj420p', '-q:v', String(quality)]);
  return [
    // A JPEG cut short otherwise decodes without an error, its missing part grey or green.
    ...(strict ? ['-xerror', '-err_detect', 'explode'] : []),
    ...literalPictureArgs(input, kind), '-i', ffmpegInput(input),
    // Averaging over the area each pixel covers comes closest to the page's canvases (0.9 levels
    // apart on average on a 24-megapixel photo).
    '-filter_complex', `[0:v]scale=${work.width}:${work.height}:flags=area,split[work][small];` +
      `[small]scale=${thumb.width}:${thumb.height}:flags=area[thumb]`,
    '-map', '[work]', '-frames:v', '1', ...encoding(2), work.path,
    '-map', '[thumb]', '-frames:v', '1', ...encoding(4), thumb.path,
  ];
}

/** Where a video's thumbnail is taken: 1 s in, or a third of the way for short clips. */
export function thumbnailTime(duration: number): number {
  return Math.min(1, duration / 3);
}

export function videoThumbnailArgs(input: string, seekSeconds: number, out: string): string[] {
  return [
    '-ss', String(seekSeconds),
    '-i', ffmpegInput(input),
    '-frames:v', '1',
    '-vf', 'scale=320:320:force_original_aspect_ratio=decrease',
    '-q:v', '4',
    out,
  ];
}

/** Rate settings of the proxy: the software encoder by quality at its fastest, others by bit rate. */
export function proxyRateArgs(encoder: string): string[] {
  return encoder === 'libx264' ? ['-preset', 'ultrafast', '-crf', '24'] : ['-b:v', '4000k'];
}

/**
 * Reads at most the length the file was probed to have, and a second more: a file that goes on
 * past what it said (a growing recording, a playlist that loops) is not read for ever. Nothing
 * when the length is unknown.
 */
function readAtMost(probedSeconds: number): string[] {
  return probedSeconds > 0 ? ['-t', String(Math.ceil(probedSeconds) + 1)] : [];
}

export function proxyArgs(input: string, encoder: string, out: string, probedSeconds: number): string[] {
  return [
    ...readAtMost(probedSeconds),
    '-i', ffmpegInput(input),
    // Within 1280 × 1280, then down to even sizes, which H.264 in 4:2:0 requires.
    '-vf', 'scale=1280:1280:force_original_aspect_ratio=decrease,scale=trunc(iw/2)*2:trunc(ih/2)*2',
    '-c:v', encoder,
    ...proxyRateArgs(encoder),
    // A key frame every 15 frames keeps seeking in the preview quick.
    '-g', '15',
    '-pix_fmt', encoder.endsWith('_qsv') ? 'nv12' : 'yuv420p',
    '-c:a', 'aac', '-b:a', '128k', '-ac', '2',
    '-movflags', '+faststart',
    out,
  ];
}

export function waveformArgs(input: string, out: string, probedSeconds: number): string[] {
  return [
    ...readAtMost(probedSeconds),
    '-i', ffmpegInput(input),
    '-filter_complex', 'aformat=channel_layouts=mono,showwavespic=s=1600x120:colors=white',
    '-frames:v', '1',
    out,
  ];
}
