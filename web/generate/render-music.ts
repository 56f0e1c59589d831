// Plays a composed score into an offline audio context: buses with reverb sends, a master gain
// with fades into a compressor. Filter quality, compressor knee, attack and release and the
// convolver's normalisation stay at the renderer's defaults.
import { composeMusic, masterFade, type MusicBus, type Score } from './composition';
import type { MusicRequest } from './moods';

const floor = 0.0001;

interface BusShape {
  level: number;
  send: number;
  pan: number;
}

function busShapes(score: Score): Record<MusicBus, BusShape> {
  return {
    pad: { level: score.mood.pad * 0.16, send: 0.7, pan: 0 },
    bass: { level: 0.34, send: 0.05, pan: 0 },
    lead: { level: 0.3, send: 0.6, pan: 0.15 },
    arp: { level: 0.16, send: 0.6, pan: -0.25 },
    drums: { level: 0.5, send: 0.12, pan: 0 },
  };
}

/** Builds the whole sound graph of the score on the context; the master fades are scheduled. */
export function scheduleScore(ctx: BaseAudioContext, score: Score): void {
  const T = score.length;
  const master = ctx.createGain();
  master.gain.value = 0.9;
  const compressor = ctx.createDynamicsCompressor();
  compressor.threshold.value = -14;
  compressor.ratio.value = 4;
  master.connect(compressor).connect(ctx.destination);
  const fade = masterFade(T);
  master.gain.setValueAtTime(floor, 0);
  master.gain.exponentialRampToValueAtTime(0.9, fade.inEnd);
  master.gain.setValueAtTime(0.9, fade.outStart);
  master.gain.exponentialRampToValueAtTime(floor, T);

  const impulse = ctx.createBuffer(2, score.impulse[0].length, score.rate);
  impulse.copyToChannel(score.impulse[0] as Float32Array<ArrayBuffer>, 0);
  impulse.copyToChannel(score.impulse[1] as Float32Array<ArrayBuffer>, 1);
  const reverb = ctx.createConvolver();
  reverb.buffer = impulse;
  const reverbLevel = ctx.createGain();
  reverbLevel.gain.value = 0.22;
  reverb.connect(reverbLevel).connect(master);

  const noise = ctx.createBuffer(1, score.noise.length, score.rate);
  noise.copyToChannel(score.noise as Float32Array<ArrayBuffer>, 0);

  const inputs = {} as Record<MusicBus, AudioNode>;
  for (const [name, shape] of Object.entries(busShapes(score)) as [MusicBus, BusShape][]) {
    const level = ctx.createGain();
    level.gain.value = shape.level;
    const panner = ctx.createStereoPanner();
    panner.pan.value = shape.pan;
    level.connect(panner);
    panner.connect(master);
    const send = ctx.createGain();
    send.gain.value = shape.send;
    panner.connect(send).connect(reverb);
    inputs[name] = level;
  }
  const padFilter = ctx.createBiquadFilter();
  padFilter.type = 'lowpass';
  padFilter.frequency.value = 1100;
  padFilter.connect(inputs.pad);
  inputs.pad = padFilter;

  for (const tone of score.tones) {
    const osc = ctx.createOscillator();
    osc.type = tone.wave;
    osc.frequency.value = tone.freq;
    osc.detune.value = tone.detune;
    const envelope = ctx.createGain();
    envelope.gain.setValueAtTime(floor, tone.start);
    envelope.gain.exponentialRampToValueAtTime(tone.peak, tone.start + tone.attack);
    envelope.gain.exponentialRampToValueAtTime(floor, tone.start + tone.length);
    osc.connect(envelope).connect(inputs[tone.bus]);
    osc.start(tone.start);
    osc.stop(tone.start + tone.length + 0.05);
  }

  for (const kick of score.kicks) {
    const osc = ctx.createOscillator();
    osc.type = 'sine';
    osc.frequency.setValueAtTime(130, kick.start);
    osc.frequency.exponentialRampToValueAtTime(42, kick.start + 0.16);
    const level = ctx.createGain();
    level.gain.setValueAtTime(kick.peak, kick.start);
    level.gain.exponentialRampToValueAtTime(floor, kick.start + 0.3);
    osc.connect(level).connect(inputs.drums);
    osc.start(kick.start);
    osc.stop(kick.start + 0.35);
  }

  for (const hit of score.hits) {
    const source = ctx.createBufferSource();
    source.buffer = noise;
    const filter = ctx.createBiquadFilter();
    filter.type = hit.filter;
    filter.frequency.value = hit.freq;
    const level = ctx.createGain();
    level.gain.setValueAtTime(hit.peak, hit.start);
    level.gain.exponentialRampToValueAtTime(floor, hit.start + hit.length);
    source.connect(filter).connect(level).connect(inputs.drums);
    source.start(hit.start, hit.offset, hit.length + 0.02);
  }
}

/** The tune of that mood and seed, `length` seconds long: a stereo buffer of ceil(length x rate)
 * frames. A length of 0 or less is refused with a clear message. */
export async function renderMusic(request: MusicRequest, length: number, rate = 44100): Promise<AudioBuffer> {
  const score = composeMusic(request, length, rate);
  const ctx = new OfflineAudioContext(2, Math.ceil(length * rate), rate);
  scheduleScore(ctx, score);
  return ctx.startRendering();
}
