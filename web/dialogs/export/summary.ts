// The numbers and lines under a preset's controls: output size, length, size estimate, encoder
// and the warnings about the destination's limits.
import type { Project } from '../../model/project';
import { formatTime, movieLength } from '../../model/timeline';
import { codecHas, findCodec, isAudioOnlyCodec } from '../../export/codecs';
import { effectiveVideoKbps, outputSize } from '../../export/output';
import { findPreset, type ExportSettings } from '../../export/presets';
import { encoderWords } from './encoder-words';
import { chosenEncoder, type DialogPlatform } from './preset-choice';
import type { ToolsInfo } from '../../bridge/shell-api';

type Movie = Pick<Project, 'width' | 'height' | 'fps'>;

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

/** "614 MB", "5.3 GB"; never below "1 MB". */
export function formatSize(mb: number): string {
  if (mb > 1000) return `${(mb / 1000).toFixed(1)} GB`;
  return `${Math.max(1, Math.round(mb))} MB`;
}

/** The picture quality slider's value text. */
export function bitrateText(settings: ExportSettings, movie: Movie): string {
  const kbps = effectiveVideoKbps(settings, exportFps(settings, movie));
  return kbps === 0 ? 'automatic' : `${(kbps / 1000).toFixed(1)} Mbps`;
}

export interface SummaryLine {
  text: string;
  tone: 'plain' | 'warn' | 'bad';
}

export function summaryLines(settings: ExportSettings, project: Project, tools: ToolsInfo | null, platform: DialogPlatform): SummaryLine[] {
  const lines: SummaryLine[] = [];
  const codec = findCodec(settings.codec);
  const length = movieLength(project);
  if (codec?.video) {
    const size = outputSize(settings, project.width, project.height);
    const reframed = size.w * project.height !== size.h * project.width;
    lines.push({
      text: `Picture: ${size.w}×${size.h}${reframed ? " · reframed automatically from your movie's shape" : ''}`,
      tone: 'plain',
    });
  }
  const mb = estimatedSizeMB(settings, project, length);
  lines.push({ text: `Length: ${formatTime(length)} · about ${formatSize(mb)}`, tone: 'plain' });
  const encoder = chosenEncoder(settings, tools);
  if (encoder) lines.push({ text: `Encoder: ${encoderWords(encoder)}`, tone: 'plain' });
  else if (platform === 'desktop' && tools && codecHas(settings.codec, 'qualityChoice')) {
    lines.push({ text: `This computer has no ${settings.codec.toUpperCase()} encoder. Choose H.264.`, tone: 'bad' });
  }
  // The limits are the destination's, so they come from the preset row, not the edited settings.
  const limits = findPreset(settings.presetId);
  if (limits?.maxSeconds && length > limits.maxSeconds) {
    lines.push({ text: `⚠ Your movie is longer than this site usually allows (${formatTime(limits.maxSeconds)}).`, tone: 'warn' });
  }
  if (limits?.maxMB && mb > limits.maxMB) {
    lines.push({ text: `⚠ The file may be over the site's ${limits.maxMB} MB limit. Lower the picture quality.`, tone: 'warn' });
  }
  return lines;
}
