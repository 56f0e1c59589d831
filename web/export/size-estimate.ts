// How large an export's file will roughly be, from its settings and the movie's length: shown
// in the export dialog, and what a disk must have room for.
import type { Project } from '../model/project';
import { isAudioOnlyCodec } from './codecs';
import { effectiveVideoKbps, outputSize } from './output';
import type { ExportSettings } from './presets';

export type Movie = Pick<Project, 'width' | 'height' | 'fps'>;

/** The frame rate the export will have: the settings', or the movie's when they keep it. */
export function exportFps(settings: ExportSettings, movie: Movie): number {
  return settings.fps || movie.fps;
}

/**
 * A GIF has no bit rate: its size follows its pixels. Slide shows with motion came out at about
 * 0.6 bits per pixel and frame (a 37 s, 480 x 270, 15 fps movie: 5.6 MB).
 */
const gifBitsPerPixel = 0.6;

/**
 * VP9 without a bit rate encodes at a constant quality, so its size follows its pixels too: a
 * 1080p, 30 fps slide show with motion came out at about 0.01 bits per pixel and frame (0.97 MB
 * for 10 s, sound included), where the 8000 kbit/s counted for other automatic rates said 10 MB.
 */
const vp9QualityBitsPerPixel = 0.01;

function pixelKbps(settings: ExportSettings, movie: Movie, bitsPerPixel: number): number {
  const { w, h } = outputSize(settings, movie.width, movie.height);
  return (w * h * exportFps(settings, movie) * bitsPerPixel) / 1000;
}

function automaticKbps(settings: ExportSettings, movie: Movie): number {
  return settings.codec === 'vp9' ? pixelKbps(settings, movie, vp9QualityBitsPerPixel) : 8000;
}

/** The file size in MB (1000 × 1000 bytes) a movie of `seconds` will roughly have. */
export function estimatedSizeMB(settings: ExportSettings, movie: Movie, seconds: number): number {
  let videoKbps: number;
  if (isAudioOnlyCodec(settings.codec)) videoKbps = 0;
  else if (settings.codec === 'prores') videoKbps = outputSize(settings, movie.width, movie.height).w >= 3000 ? 700000 : 180000;
  else if (settings.codec === 'gif') videoKbps = pixelKbps(settings, movie, gifBitsPerPixel);
  else videoKbps = effectiveVideoKbps(settings, exportFps(settings, movie)) || automaticKbps(settings, movie);
  const soundKbps = settings.codec === 'wav' ? 1536 : settings.audioKbps;
  return ((videoKbps + soundKbps) * seconds) / 8 / 1000;
}

/** What an export writes beside its output while it runs, besides the movie itself. */
export interface ExportParts {
  /** Made in pieces: the pieces and the sound stay until the join has copied them into the movie. */
  pieced: boolean;
  /** Raw frames of photos framed once for the pieces (each removed after its last piece). */
  framedStillBytes: number;
}

/**
 * The room in MB an export needs on the output's disk at its fullest moment. One run writes only
 * the movie. An export in pieces holds its pieces and its sound while the join writes the movie
 * from them, so the movie is there twice, and the framed photos may all be there before the
 * first piece ends.
 */
export function exportRoomMB(settings: ExportSettings, movie: Movie, seconds: number, parts: ExportParts): number {
  const movieMB = estimatedSizeMB(settings, movie, seconds);
  return parts.pieced ? 2 * movieMB + parts.framedStillBytes / (1000 * 1000) : movieMB;
}
