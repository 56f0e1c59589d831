// Where a video clip reads its source, for its picture and its sound alike. An in-point may fall
// inside a source frame; a picture can only start with a whole frame, so the clip's first instant
// is the start of the frame shown at its in-point, and its sound starts from that same instant.
// The input is opened a little earlier than that: FFmpeg drops every frame before its seek point,
// and a frame starting right at it can be lost to rounding; the sound's stretch reads earlier too
// (see stretchLead). Pure.

/** Seconds of source opened before a clip's first instant. */
export const sourcePreroll = 0.25;

export interface ClipSource {
  /** The input's seek point (`-ss`), seconds of source. */
  seek: number;
  /** The clip's first instant, seconds of source: the start of the frame shown at its in-point. */
  start: number;
}

/** The source times of a video clip whose in-point is `inPoint`, in a source of `fps` frames per second. */
export function clipSource(inPoint: number, fps: number): ClipSource {
  const at = Number.isFinite(inPoint) && inPoint > 0 ? inPoint : 0;
  // The allowance keeps an in-point on a frame (0.5 s at 30) from reading as inside the one before.
  const start = fps > 0 && Number.isFinite(fps) ? Math.min(at, Math.floor(at * fps + 1e-6) / fps) : at;
  return { seek: Math.max(0, start - sourcePreroll), start };
}

/**
 * How late (negative: how early) FFmpeg 5.1's `rubberband` stretch puts a sound's onsets at a
 * tempo, in seconds of its output: measured on 48 kHz tone bursts at a dozen places each, with a
 * spread of at most 2.5 ms at any tempo from 0.25 to 2.8. Between the measured tempos the delay is
 * interpolated over the tempo's logarithm; beyond them it is held.
 */
const stretchDelays: readonly [number, number][] = [
  [0.25, -0.053], [0.5, -0.0313], [0.7, -0.0129], [0.85, -0.0053], [1, 0], [1.2, 0.0048], [1.5, 0.0088], [2, 0.0123],
  [2.8, 0.016], [4, 0.0175],
];

export function stretchDelay(speed: number): number {
  if (!(speed > 0) || Math.abs(speed - 1) < 0.001) return 0;
  const first = stretchDelays[0];
  const last = stretchDelays[stretchDelays.length - 1];
  if (speed <= first[0]) return first[1];
  if (speed >= last[0]) return last[1];
  const i = stretchDelays.findIndex(([tempo]) => tempo >= speed);
  const [s0, d0] = stretchDelays[i - 1];
  const [s1, d1] = stretchDelays[i];
  const f = Math.log(speed / s0) / Math.log(s1 / s0);
  return d0 + f * (d1 - d0);
}

/**
 * Seconds of the input to skip before the clip's sound is stretched, so that it starts at the
 * clip's first instant however the stretch moves it; negative: that much source time is missing
 * before the input's start and is made up with silence.
 */
export function soundSkip(source: ClipSource, speed: number): number {
  const tempo = speed > 0 && Number.isFinite(speed) ? speed : 1;
  return source.start - source.seek + stretchDelay(tempo) * tempo;
}
