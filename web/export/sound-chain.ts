// Sound filter chains: speed without pitch change, one input's sound, and mixing buses.
import { graphNumber } from '../model/graph-number';

const stretchFilter = 'rubberband';

/**
 * The filters for a speed without a pitch change: one `rubberband` stretch. FFmpeg's `atempo`
 * moves a tone burst's onset by up to 12 ms one way or the other depending on where it falls in
 * its window (at 0.5, from 32 to 55 ms early), which no fixed correction can undo; the stretch
 * here moves every onset alike, and `soundSkip` makes up for it. A speed that is not a positive
 * number is taken as 1.
 */
export function stretchFilters(speed: number): string[] {
  const r = Number.isFinite(speed) && speed > 0 ? speed : 1;
  return Math.abs(r - 1) > 0.001 ? [`${stretchFilter}=tempo=${graphNumber(r)}`] : [];
}

/**
 * Why the export cannot run with this FFmpeg: a clip at another speed needs the stretch filter,
 * which only some builds have (Debian's has it). Null when it may run, also when the build's
 * filters are not known (an empty list).
 */
export function missingFilterMessage(main: readonly { speed: number }[], filters: readonly string[] | undefined): string | null {
  if (!filters?.length || filters.includes(stretchFilter)) return null;
  if (!main.some((clip) => stretchFilters(clip.speed).length > 0)) return null;
  return `This FFmpeg has no "${stretchFilter}" filter, which clips played at another speed need. ` +
    'Install an FFmpeg that has it (Debian\'s ffmpeg package does), or set those clips back to normal speed.';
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
  /** Seconds of the input to skip first (see clip-source's soundSkip); negative: silence before it. */
  skip?: number;
}

/** One input's sound, as 48 kHz stereo, cut to its length, with gain, fades and delay. */
export function soundChain(o: SoundChainOptions): string {
  const n = graphNumber;
  const speed = o.speed ?? 1;
  const skip = o.skip ?? 0;
  // The stretch's delay was measured at 48 kHz: the sound is resampled before it.
  const filters = [
    ...(skip > 0 ? [`atrim=start=${n(skip)}`] : []),
    'asetpts=PTS-STARTPTS',
    'aresample=48000',
    ...stretchFilters(speed),
    'aformat=sample_fmts=fltp:channel_layouts=stereo',
    ...(skip < 0 ? [`adelay=delays=${Math.round((-skip / (speed > 0 ? speed : 1)) * 48000)}S:all=1`] : []),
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
