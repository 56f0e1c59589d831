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

/** Builds the mix the notes play into: buses with reverb sends, the master with its fades. */
function buildMix(ctx: BaseAudioContext, score: Score): Record<MusicBus, AudioNode> {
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
  return inputs;
}

/** One sounding note: when it starts and ends, and how to wire it into the mix. `play` returns
 * the note's last node, the one connected to its bus. */
interface Voice {
  start: number;
  end: number;
  play: (ctx: BaseAudioContext, inputs: Record<MusicBus, AudioNode>) => AudioNode;
}

/** Every note of the score in the order the score lists them: tones, kicks, noise hits. */
function voicesOf(score: Score): Voice[] {
  const voices: Voice[] = [];
  for (const tone of score.tones) {
    voices.push({
      start: tone.start,
      end: tone.start + tone.length + 0.05,
      play(ctx, inputs) {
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
        return envelope;
      },
    });
  }
  for (const kick of score.kicks) {
    voices.push({
      start: kick.start,
      end: kick.start + 0.35,
      play(ctx, inputs) {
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
        return level;
      },
    });
  }
  let noise: AudioBuffer | undefined;
  for (const hit of score.hits) {
    voices.push({
      start: hit.start,
      end: hit.start + hit.length + 0.02,
      play(ctx, inputs) {
        if (!noise) {
          noise = ctx.createBuffer(1, score.noise.length, score.rate);
          noise.copyToChannel(score.noise as Float32Array<ArrayBuffer>, 0);
        }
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
        return level;
      },
    });
  }
  return voices;
}

// The renderer pulls every connected node on every block, sounding or not, so a whole long tune
// wired up at once costs time in proportion to its notes times its length (a 300 s tune took
// minutes). Notes are therefore wired a little ahead of the render and cut loose once silent,
// which keeps the work per block to the notes around it and leaves the samples the same.
const windowSeconds = 4;
const lead = 1;

/** The tune of that mood and seed, `length` seconds long: a stereo buffer of ceil(length x rate)
 * frames. A length of 0 or less is refused with a clear message. */
export async function renderMusic(request: MusicRequest, length: number, rate = 44100): Promise<AudioBuffer> {
  const score = composeMusic(request, length, rate);
  const ctx = new OfflineAudioContext(2, Math.ceil(length * rate), rate);
  const inputs = buildMix(ctx, score);
  const voices = voicesOf(score)
    .map((voice, order) => ({ ...voice, order }))
    .sort((a, b) => a.start - b.start || a.order - b.order);
  let next = 0;
  let sounding: { end: number; node: AudioNode }[] = [];
  const wireUpTo = (until: number) => {
    for (; next < voices.length && voices[next].start < until; next++) {
      sounding.push({ end: voices[next].end, node: voices[next].play(ctx, inputs) });
    }
  };
  const cutLooseBefore = (now: number) => {
    sounding = sounding.filter(({ end, node }) => {
      if (end >= now - lead) return true;
      node.disconnect();
      return false;
    });
  };
  const pauseAt = (time: number) => {
    if (time >= length) return;
    ctx.suspend(time).then(
      () => {
        cutLooseBefore(time);
        wireUpTo(time + windowSeconds + lead);
        pauseAt(time + windowSeconds);
        void ctx.resume();
      },
      // A renderer that cannot pause there still gets every note, only all at once.
      () => wireUpTo(Infinity),
    );
  };
  wireUpTo(windowSeconds + lead);
  pauseAt(windowSeconds);
  return ctx.startRendering();
}
