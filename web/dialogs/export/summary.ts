// The numbers and lines under a preset's controls: output size, length, size estimate, encoder
// and the warnings about the destination's limits.
import type { Project } from '../../model/project';
import { formatTime, movieLength } from '../../model/timeline';
import { codecHas, findCodec } from '../../export/codecs';
import { effectiveVideoKbps, outputSize } from '../../export/output';
import { estimatedSizeMB, exportFps, type Movie as SizedMovie } from '../../export/size-estimate';
import { findPreset, type ExportSettings } from '../../export/presets';
import { encoderWords } from './encoder-words';
import { chosenEncoder, type DialogPlatform } from './preset-choice';
import type { ToolsInfo } from '../../bridge/shell-api';

export { estimatedSizeMB, exportFps } from '../../export/size-estimate';

type Movie = SizedMovie;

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
