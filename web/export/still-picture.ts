// Still pictures (photo clips, pictures over the picture, title pictures) as streams of frames.
// Read with `-loop 1`, FFmpeg decodes the file and the graph frames it again for every frame of the
// clip: about 50 ms a frame for a 12-megapixel photo, most of an export's time. Instead the file is
// read once and its finished frame repeated: the same frames, many times faster.
import { graphNumber } from '../model/graph-number';
import { ffmpegInput } from './ffmpeg-input';
import type { Motion } from '../model/catalogues';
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
  return [...rawFrames(width, height, fps), '-i', ffmpegInput(path)];
}

/** How FFmpeg reads raw yuv420p frames of the export's size at its frame rate. */
function rawFrames(width: number, height: number, fps: number): string[] {
  return ['-f', 'rawvideo', '-pixel_format', 'yuv420p', '-video_size', `${width}x${height}`, '-framerate', graphNumber(fps)];
}

/** Output arguments that write the one framed frame of the graph's [<label>] as raw yuv420p. */
export function framedStillOutput(label: string, path: string): string[] {
  return ['-map', `[${label}]`, '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'yuv420p', path];
}

/** The zoom or pan of a framed still over part of its clip: `frames` frames from `firstFrame` on,
 * of a motion that runs over `clipFrames` frames from 1 to 1 + `amount` (or back, or a pan at that scale). */
export interface StillMotion {
  kind: Exclude<Motion, 'none'>;
  amount: number;
  firstFrame: number;
  frames: number;
  clipFrames: number;
}

/** A framed still whose moving frames the host makes and writes into FFmpeg's descriptor `fd`: the
 * `motion` list of run_ffmpeg, whose first entry FFmpeg reads as pipe:3, the next as pipe:4, … */
export interface MotionSource extends StillMotion {
  still: string;
  width: number;
  height: number;
}

/** The first descriptor the host hands FFmpeg a moving still on. */
export const firstMotionPipe = 3;

/** Input arguments of the moving frames the host writes to descriptor `fd`, raw yuv420p of the export's size. */
export function motionSourceInput(fd: number, width: number, height: number, fps: number): string[] {
  // FFmpeg reads each input of several on a thread of its own, ahead by up to 8 frames by default:
  // at 4K about 100 MB a picture, where the host computes the next frame faster than it is encoded.
  return ['-thread_queue_size', '2', ...rawFrames(width, height, fps), '-i', `pipe:${fd}`];
}
