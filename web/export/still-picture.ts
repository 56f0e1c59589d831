// Still pictures (photo clips, picture-in-picture photos, title pictures) as streams of frames.
// Reading the file with `-loop 1` makes FFmpeg decode it, and the graph scale it, again for every
// frame: about 50 ms a frame for a 12-megapixel JPEG, most of an export's time. Instead the
// picture is read once and its finished frame repeated: the frames are the same, ten times faster.
import { graphNumber } from './graph-number';

/** Input arguments of a still picture; the frame rate becomes the stream's time base. */
export function stillInput(path: string, fps: number): string[] {
  return ['-framerate', graphNumber(fps), '-i', path];
}

/** Frames that cover `seconds` at `fps` (as many as -t would let through). */
export function framesFor(seconds: number, fps: number): number {
  return Math.max(1, Math.ceil(Math.round(seconds * fps * 1e6) / 1e6));
}

/** Repeats the one frame of a still picture `frames` times, timed at the input's frame rate. */
export function repeatStill(frames: number): string {
  return `loop=loop=${frames - 1}:size=1,setpts=N/FRAME_RATE/TB`;
}
