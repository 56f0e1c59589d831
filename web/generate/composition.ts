// The composer: what a mood and a seed give, as plain data (tempo, key, chords, every note, drum
// hit and noise sample), apart from the sound graph that plays it. Every random draw comes from
// one generator in a fixed order: tempo, key, progression, reverb impulse, noise, the lead and
// arpeggio patterns, then bar by bar the lead's first note, snare and hi-hat offsets. Tempo, key,
// progression and patterns come before anything that depends on the length, so a short preview
// and the long track of one request share them.
import { findMood, majorScale, midiToHz, minorScale, type Mood, type MusicRequest } from './moods';
import { seededRandom } from './random';

export type MusicBus = 'pad' | 'bass' | 'lead' | 'arp' | 'drums';

/** An oscillator through an envelope: up from 0.0001 to `peak` in `attack` s, down to 0.0001 at `length`. */
export interface Tone {
  bus: MusicBus;
  wave: OscillatorType;
  freq: number;
  start: number;
  length: number;
  peak: number;
  attack: number;
  /** Cents. */
  detune: number;
}

/** A falling sine: 130 Hz to 42 Hz in 0.16 s, level `peak` down to 0.0001 in 0.3 s, 0.35 s long. */
export interface Kick {
  start: number;
  peak: number;
}

/** A slice of the noise buffer from `offset` s through a filter, level `peak` down to 0.0001 at `length`. */
export interface NoiseHit {
  start: number;
  length: number;
  peak: number;
  filter: 'bandpass' | 'highpass';
  freq: number;
  offset: number;
}

export interface LeadStep {
  /** Scale degrees the lead moves, -2..2. */
  move: number;
  on: boolean;
  long: boolean;
}

export interface Score {
  mood: Mood;
  /** Seconds and frames per second the score was made for. */
  length: number;
  rate: number;
  bpm: number;
  /** Seconds per beat and per bar. */
  beat: number;
  bar: number;
  /** MIDI note of the key, 45..54. */
  key: number;
  progression: readonly number[];
  bars: number;
  /** First bar of the outro; bars 0 and 1 are the intro, the bars between the middle. */
  outroStart: number;
  /** Two channels of floor(2.4 x rate) frames. */
  impulse: [Float32Array, Float32Array];
  /** One second of mono noise. */
  noise: Float32Array;
  leadPattern: readonly LeadStep[];
  arpPattern: readonly number[];
  tones: Tone[];
  kicks: Kick[];
  hits: NoiseHit[];
}

/** The master gain's fade: 0.0001 at 0, 0.9 by `inEnd`, held from `outStart`, 0.0001 at the end. */
export function masterFade(length: number): { inEnd: number; outStart: number } {
  return { inEnd: Math.min(0.6, length / 4), outStart: Math.max(0.7, length - 3) };
}

/** Refuses a length the audio engine cannot render, with a message the user can act on. */
export function checkMusicLength(length: number, rate: number): void {
  if (!(Number.isFinite(length) && length > 0)) {
    throw new Error(`Music needs a length of more than 0 seconds (asked for ${length}).`);
  }
  if (!(Number.isFinite(rate) && rate > 0)) throw new Error(`Music needs a sample rate above 0 (asked for ${rate}).`);
}

export function composeMusic(request: MusicRequest, length: number, rate = 44100): Score {
  checkMusicLength(length, rate);
  const mood = findMood(request.mood);
  const g = seededRandom(request.seed * 31 + 7 * mood.id.length);

  const [low, high] = mood.bpm;
  const bpm = Math.round(low + g() * (high - low));
  const b = 60 / bpm;
  const B = 4 * b;
  const scale = mood.minor ? minorScale : majorScale;
  const key = 45 + Math.floor(g() * 10);
  const progression = mood.progs[Math.floor(g() * mood.progs.length)];
  const note = (degree: number, octave = 0) =>
    key + scale[((degree % 7) + 7) % 7] + 12 * (octave + Math.floor(degree / 7));

  const impulseFrames = Math.floor(2.4 * rate);
  const impulse: [Float32Array, Float32Array] = [new Float32Array(impulseFrames), new Float32Array(impulseFrames)];
  for (const channel of impulse) {
    for (let j = 0; j < impulseFrames; j++) channel[j] = (2 * g() - 1) * (1 - j / impulseFrames) ** 3.2;
  }
  const noise = new Float32Array(rate);
  for (let j = 0; j < rate; j++) noise[j] = 2 * g() - 1;

  const leadPattern: LeadStep[] = [];
  for (let i = 0; i < 8; i++) leadPattern.push({ move: Math.floor(g() * 5) - 2, on: g() < 0.72, long: g() < 0.3 });
  const arpPattern: number[] = [];
  for (let i = 0; i < 8; i++) arpPattern.push(Math.floor(g() * 4));

  const T = length;
  const tones: Tone[] = [];
  const kicks: Kick[] = [];
  const hits: NoiseHit[] = [];
  const tone = (bus: MusicBus, wave: OscillatorType, freq: number, start: number, len: number, peak: number, attack: number, detune = 0) => {
    if (start < T) tones.push({ bus, wave, freq, start, length: len, peak, attack, detune });
  };
  // A hit past the end draws nothing, so the draws of later hits do not depend on it.
  const noiseHit = (start: number, len: number, peak: number, filter: NoiseHit['filter'], freq: number) => {
    if (start < T) hits.push({ start, length: len, peak, filter, freq, offset: g() * 0.5 });
  };
  const swingAt = (j: number) => (j % 2 === 1 ? mood.swing * b : 0);

  const bars = Math.ceil(T / B);
  const outroStart = Math.max(2, bars - 2);
  const bassBeats =
    mood.drums === 'four' ? [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5] : mood.drums === 'none' ? [0] : [0, 1.5, 2, 3.5];
  const kickBeats = mood.drums === 'four' ? [0, 1, 2, 3] : mood.drums === 'soft' ? [0, 2] : [0, 2.5];
  let degree = 4;

  for (let i = 0; i < bars; i++) {
    const t0 = i * B;
    const c = progression[i % 4];
    const triad = [c, c + 2, c + 4];
    const intro = i < 2;
    const outro = i >= outroStart;

    for (const d of triad) {
      const f = midiToHz(note(d, 1));
      tone('pad', 'sawtooth', f, t0, 1.08 * B, 0.5, 0.3 * B, -7);
      tone('pad', 'sawtooth', f, t0, 1.08 * B, 0.5, 0.3 * B, 7);
    }

    if (!intro) {
      for (const position of bassBeats) {
        const s = t0 + position * b;
        tone('bass', 'sine', midiToHz(note(c, -1)), s, mood.drums === 'none' ? b * 3.6 : b * 0.9, 0.9, 0.01);
        tone('bass', 'triangle', midiToHz(note(c, 0)), s, 0.5 * b, 0.18, 0.01);
      }
    }

    if (mood.arp && !intro) {
      for (let j = 0; j < 8; j++) {
        const a = arpPattern[j];
        const d = triad[a % 3] + (a === 3 ? 7 : 0);
        tone('arp', 'triangle', midiToHz(note(d, 2)), t0 + (j * b) / 2 + swingAt(j), 0.45 * b, 0.7, 0.005);
      }
    }

    const phrase = Math.floor(i / 8);
    if (!intro && (mood.lead === 'piano' || phrase % 2 === 0)) {
      for (let j = 0; j < 8; j++) {
        const step = leadPattern[(j + 4 * (i % 2)) % 8];
        if (!step.on || (outro && j > 3)) continue;
        const clamped = Math.min(9, Math.max(0, degree + step.move));
        degree = j === 0 ? (triad[Math.floor(g() * 3)] % 7) + (clamped > 6 ? 7 : 0) : clamped;
        const s = t0 + (j * b) / 2 + swingAt(j);
        const f = midiToHz(note(degree, 2));
        const L = step.long ? 2.2 * b : 1.1 * b;
        if (mood.lead === 'piano') {
          tone('lead', 'triangle', f, s, 1.6 * L, 0.8, 0.006);
          tone('lead', 'sine', 2 * f, s, 0.8 * L, 0.22, 0.004);
        } else if (mood.lead === 'bell') {
          tone('lead', 'sine', 2 * f, s, 2 * L, 0.6, 0.003);
          tone('lead', 'sine', 2 * f * 2.76, s, 1.1 * L, 0.2, 0.003);
          tone('lead', 'sine', 2 * f * 5.4, s, 0.5 * L, 0.08, 0.003);
        } else {
          tone('lead', 'square', f, s, 0.6 * L, 0.3, 0.004);
          tone('lead', 'triangle', f, s, 0.9 * L, 0.6, 0.004);
        }
      }
    }

    if (!intro && !outro && mood.drums !== 'none') {
      for (const position of kickBeats) {
        const s = t0 + position * b;
        if (s < T) kicks.push({ start: s, peak: mood.drums === 'soft' ? 0.55 : 0.95 });
      }
      if (mood.drums !== 'soft') {
        for (const position of [1, 3]) noiseHit(t0 + position * b, 0.18, 0.42, 'bandpass', 1900);
      }
      const count = mood.drums === 'soft' ? 4 : 8;
      for (let h = 0; h < count; h++) {
        noiseHit(t0 + (h * 4 * b) / count + swingAt(h), 0.045, h % 2 === 1 ? 0.1 : 0.16, 'highpass', 7500);
      }
    }
  }

  return {
    mood,
    length,
    rate,
    bpm,
    beat: b,
    bar: B,
    key,
    progression,
    bars,
    outroStart,
    impulse,
    noise,
    leadPattern,
    arpPattern,
    tones,
    kicks,
    hits,
  };
}
