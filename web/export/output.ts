// Output picture size and bit rate of an export setting.
import type { ExportSettings } from './presets';

/** An even number of pixels, at least 2 (halves round up: 1081 -> 1082). */
export function evenSize(x: number): number {
  return Math.max(2, Math.round(x / 2) * 2);
}

/** The video bit rate in kbit/s, half as much again above 40 fps; 0 stays automatic. */
export function effectiveVideoKbps(settings: Pick<ExportSettings, 'videoKbps'>, fps: number): number {
  if (settings.videoKbps === 0) return 0;
  return Math.round(settings.videoKbps * (fps > 40 ? 1.5 : 1));
}

/** The output size: a side of 0 keeps the movie's (the height keeping the movie's shape). */
export function outputSize(
  settings: Pick<ExportSettings, 'width' | 'height'>,
  movieWidth: number,
  movieHeight: number,
): { w: number; h: number } {
  const w = settings.width || movieWidth;
  let h = settings.height;
  if (!h) h = settings.width ? Math.round((settings.width * movieHeight) / movieWidth) : movieHeight;
  return { w: evenSize(w), h: evenSize(h) };
}

/**
 * The output's title tag: the movie's name, without NUL (where the system ends an argument) and
 * with each half of a character pair standing alone replaced, as UTF-8 cannot hold it.
 */
export function titleMetadata(movieName: string): string {
  return `title=${movieName.replace(/\u0000/g, '').replace(/\p{Cs}/gu, '\ufffd')}`;
}
