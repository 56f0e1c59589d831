// Still pictures (photo clips, pictures over the picture, title pictures) as streams of frames.
// Read with `-loop 1`, FFmpeg decodes the file and the graph frames it again for every frame of the
// clip: about 50 ms a frame for a 12-megapixel photo, most of an export's time. Instead the file is
// read once and its finished frame repeated: the same frames, many times faster.
import { graphNumber } from '../model/graph-number';
import { ffmpegInput } from './ffmpeg-input';
import { literalPictureArgs } from './literal-picture';

/** Input arguments of a still picture, read as the one file its name names; its one frame is
 * timed at the export's frame rate. */
export function stillInput(path: string, fps: number): string[] {
  return [...literalPictureArgs(path), '-framerate', graphNumber(fps), '-i', ffmpegInput(path)];
}

/** Whole frames that cover `seconds` at `fps`, at least one. */
export function framesFor(seconds: number, fps: number): number {
  // The small allowance keeps 3 s × 30 from reading as 90.000000001 frames.
  return Math.max(1, Math.ceil(seconds * fps - 1e-6));
}

/** Repeats the one frame of a still picture to `frames` frames, timed at the stream's frame rate. */
export function repeatStill(frames: number): string {
  return `loop=loop=${frames - 1}:size=1,setpts=N/FRAME_RATE/TB`;
}

/** Input arguments of a still picture framed beforehand: one raw yuv420p frame of the export's
 * size, timed at its frame rate. */
export function framedStillInput(path: string, width: number, height: number, fps: number): string[] {
  return ['-f', 'rawvideo', '-pixel_format', 'yuv420p', '-video_size', `${width}x${height}`, '-framerate', graphNumber(fps),
    '-i', ffmpegInput(path)];
}

/** Output arguments that write the one framed frame of the graph's [<label>] as raw yuv420p. */
export function framedStillOutput(label: string, path: string): string[] {
  return ['-map', `[${label}]`, '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'yuv420p', path];
}
