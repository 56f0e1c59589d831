// Where a video clip reads its source, for its picture and its sound alike. An in-point may fall
// inside a source frame; a picture can only start with a whole frame, so the clip's first instant
// is the start of the frame shown at its in-point, and its sound starts from that same instant.
// The input is opened a little earlier than that: FFmpeg drops every frame before its seek point,
// and a frame starting right at it can be lost to rounding; the sound's stretch reads earlier too
// (see soundSkip). Pure.
import { graphNumber } from '../model/graph-number';
import type { Media } from '../model/project';

/** Seconds of source opened before a clip's first instant. */
export const sourcePreroll = 0.25;

/** How a file counts time, as ffprobe reports it: its first timestamp in seconds, and the unit
 * ("1/1000", "4/125") of its picture and of its sound stream; a unit left out is taken as exact. */
export interface SourceClock {
  start?: number;
  picture?: string;
  sound?: string;
}

/** A media item's clock as its import read it. */
export const mediaClock = (media: Pick<Media, 'clockStart' | 'pictureUnit' | 'soundUnit'>): SourceClock =>
  ({ start: media.clockStart, picture: media.pictureUnit, sound: media.soundUnit });

export interface ClipSource {
  /** The input's seek point (`-ss`), seconds of source, as written in the arguments. */
  seek: number;
  /** The clip's first instant, seconds of source: the start of the frame shown at its in-point. */
  start: number;
  /** Seconds of the input's picture, as FFmpeg times it, before the clip's first instant. */
  pictureLead: number;
  /** The same for the input's sound. */
  soundLead: number;
}

/** A time unit "num/den" as two whole numbers; null when it does not read as one. */
function timeUnit(text: string | undefined): [bigint, bigint] | null {
  const match = /^(\d{1,12})\/(\d{1,12})$/.exec(text ?? '');
  if (!match || /^0+$/.test(match[1]) || /^0+$/.test(match[2])) return null;
  return [BigInt(match[1]), BigInt(match[2])];
}

/**
 * The source time a stream of an input opened at `seek` starts its clock from. FFmpeg 5.1 moves
 * every stream's timestamps back by the seek point plus the file's first timestamp, but writes
 * that shift in the stream's own unit, rounded to the nearest (halves away from zero, in whole
 * microseconds first): a sound counted in 32 ms frames (AC3 in AVI) can start its clock 16 ms
 * away from the seek point, and everything cut from it by its timestamps moves with it.
 */
export function streamClockStart(seek: number, clock: SourceClock | undefined, unit: string | undefined): number {
  const first = clock?.start !== undefined && Number.isFinite(clock.start) ? clock.start : 0;
  const shift = BigInt(Math.round(seek * 1e6)) + BigInt(Math.round(first * 1e6));
  const parts = timeUnit(unit);
  if (!parts) return Number(shift) / 1e6 - first;
  const [num, den] = parts;
  const scale = 1_000_000n * num;
  const magnitude = shift < 0n ? -shift : shift;
  const units = (magnitude * den * 2n + scale) / (scale * 2n);
  return (Number(shift < 0n ? -units : units) * Number(num)) / Number(den) - first;
}

/**
 * A media item's frame rate when it is one a video can have, else 0 (unknown): a damaged or
 * crafted file may hold a rate like 5e-324, whose frame length is infinite.
 */
export function usableFrameRate(fps: number): number {
  return Number.isFinite(fps) && fps >= 1 && fps <= 1000 ? fps : 0;
}

/** The source times of a video clip whose in-point is `inPoint`, in a source of `fps` frames per second. */
export function clipSource(inPoint: number, fps: number, clock?: SourceClock): ClipSource {
  const at = Number.isFinite(inPoint) && inPoint > 0 ? inPoint : 0;
  // The allowance keeps an in-point on a frame (0.5 s at 30, 1.2012 s at 29.97) from reading as
  // inside the one before: a media item's rate is kept to two decimals.
  const rate = usableFrameRate(fps);
  const start = rate > 0 ? Math.min(at, Math.floor(at * rate + 0.01) / rate) : at;
  // Computed from the number the arguments carry, which FFmpeg reads to the microsecond.
  const seek = Number(graphNumber(Math.max(0, start - sourcePreroll)));
  return {
    seek, start,
    pictureLead: start - streamClockStart(seek, clock, clock?.picture),
    soundLead: start - streamClockStart(seek, clock, clock?.sound),
  };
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
  return source.soundLead + stretchDelay(tempo) * tempo;
}
