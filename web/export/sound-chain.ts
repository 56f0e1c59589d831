// Sound filter chains: speed without pitch change, one input's sound, and mixing buses.
import { graphNumber } from '../model/graph-number';

/**
 * `atempo` filters for a speed. One atempo keeps its best quality between 0.5 and 2, so larger
 * changes are made in steps of 2 or 0.5. A speed that is not a positive number is taken as 1
 * (halving or doubling it would never reach the range).
 */
export function atempoChain(speed: number): string[] {
  const filters: string[] = [];
  let r = Number.isFinite(speed) && speed > 0 ? speed : 1;
  while (r > 2) {
    filters.push('atempo=2');
    r /= 2;
  }
  while (r < 0.5) {
    filters.push('atempo=0.5');
    r *= 2;
  }
  if (Math.abs(r - 1) > 0.001) filters.push(`atempo=${graphNumber(r)}`);
  return filters;
}

export interface SoundChainOptions {
  /** FFmpeg input number. */
  input: number;
  label: string;
  speed?: number;
  length: number;
  volume: number;
  fadeIn: number;
  fadeOut: number;
  /** Where the sound starts on the movie's time line, seconds. */
  start: number;
}

/** One input's sound, as 48 kHz stereo, cut to its length, with gain, fades and delay. */
export function soundChain(o: SoundChainOptions): string {
  const n = graphNumber;
  const filters = [
    'asetpts=PTS-STARTPTS',
    ...atempoChain(o.speed ?? 1),
    'aresample=48000',
    'aformat=sample_fmts=fltp:channel_layouts=stereo',
    `atrim=duration=${n(o.length)}`,
    `volume=${n(o.volume)}`,
  ];
  if (o.fadeIn > 0) filters.push(`afade=t=in:st=0:d=${n(Math.min(o.fadeIn, o.length))}`);
  if (o.fadeOut > 0) {
    filters.push(`afade=t=out:st=${n(Math.max(0, o.length - o.fadeOut))}:d=${n(Math.min(o.fadeOut, o.length))}`);
  }
  if (o.start > 0) filters.push(`adelay=delays=${Math.round(o.start * 1000)}:all=1`);
  return `[${o.input}:a]${filters.join(',')}[${o.label}]`;
}

/** Mixes labels into one: no chain for a single label, none at all for an empty list. */
export function mixBus(labels: readonly string[], name: string): { label: string | null; chain: string | null } {
  if (labels.length === 0) return { label: null, chain: null };
  if (labels.length === 1) return { label: labels[0], chain: null };
  const inputs = labels.map((l) => `[${l}]`).join('');
  return { label: name, chain: `${inputs}amix=inputs=${labels.length}:normalize=0:dropout_transition=0[${name}]` };
}
