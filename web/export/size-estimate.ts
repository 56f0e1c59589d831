// How large an export's file will roughly be, from its settings and the movie's length: shown
// in the export dialog, and what a disk must have room for.
import type { Project } from '../model/project';
import { findCodec, type Codec } from './codecs';
import { effectiveVideoKbps, outputSize } from './output';
import type { ExportSettings } from './presets';

export type Movie = Pick<Project, 'width' | 'height' | 'fps'>;

/** The frame rate the export will have: the settings', or the movie's when they keep it. */
export function exportFps(settings: ExportSettings, movie: Movie): number {
  return settings.fps || movie.fps;
}

function pixelKbps(settings: ExportSettings, movie: Movie, bitsPerPixel: number): number {
  const { w, h } = outputSize(settings, movie.width, movie.height);
  return (w * h * exportFps(settings, movie) * bitsPerPixel) / 1000;
}

/** The picture's rate when the settings give none (or the format takes none): the format's own, else 8000 kbit/s. */
function automaticKbps(codec: Codec | undefined, settings: ExportSettings, movie: Movie): number {
  if (codec?.kbpsByWidth) {
    const { w } = outputSize(settings, movie.width, movie.height);
    return codec.kbpsByWidth.find(([fromWidth]) => w >= fromWidth)?.[1] ?? 0;
  }
  return codec?.bitsPerPixel ? pixelKbps(settings, movie, codec.bitsPerPixel) : 8000;
}

/** The file size in MB (1000 × 1000 bytes) a movie of `seconds` will roughly have. */
export function estimatedSizeMB(settings: ExportSettings, movie: Movie, seconds: number): number {
  const codec = findCodec(settings.codec);
  let videoKbps: number;
  if (codec && !codec.video) videoKbps = 0;
  else if (codec && !codec.qualityChoice) videoKbps = automaticKbps(codec, settings, movie);
  else videoKbps = effectiveVideoKbps(settings, exportFps(settings, movie)) || automaticKbps(codec, settings, movie);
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
