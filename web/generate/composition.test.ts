import { describe, expect, it } from 'vitest';
import { composeMusic, type Score } from './composition';
import { midiToHz, moods, musicName } from './moods';

// Scores at a low rate: the reverb impulse and noise are rate-sized, the notes are not.
const rate = 8000;
const compose = (mood: string, seed: number, length: number) => composeMusic({ mood, seed }, length, rate);

/** The first seed whose tune has that tempo. */
const seedWithTempo = (mood: string, bpm: number) => {
  for (let seed = 1; ; seed++) if (compose(mood, seed, 1).bpm === bpm) return seed;
};
const barOf = (score: Score, start: number) => Math.floor(start / score.bar + 1e-9);
const eighthOf = (score: Score, start: number) => (start - barOf(score, start) * score.bar) / (score.beat / 2);

describe('composeMusic', () => {
  it('gives the same score for the same request and length', () => {
    expect(compose('lofi', 12, 40)).toEqual(compose('lofi', 12, 40));
    expect(compose('lofi', 13, 40).tones).not.toEqual(compose('lofi', 12, 40).tones);
  });

  it('shares tempo, key, progression and patterns between a preview and the long track', () => {
    const pick = ({ bpm, key, progression, leadPattern, arpPattern }: Score) => ({ bpm, key, progression, leadPattern, arpPattern });
    for (const { id } of moods) expect(pick(compose(id, 5, 14))).toEqual(pick(compose(id, 5, 300)));
  });

  it.each([
    ['calm', 62, 4, 3.871],
    ['upbeat', 134, 8, 1.791],
  ])('a 14 s %s preview at %d bpm has %d bars of %f s', (mood, bpm, bars, bar) => {
    const score = compose(mood, seedWithTempo(mood, bpm), 14);
    expect([score.bpm, score.bars]).toEqual([bpm, bars]);
    expect(score.bar).toBeCloseTo(bar, 3);
  });

  it.each(moods.filter((m) => m.drums !== 'none').map((m) => m.id))('%s has drums only with middle bars', (mood) => {
    const { bar } = compose(mood, 3, 1);
    const four = compose(mood, 3, 4 * bar);
    expect([four.bars, four.kicks.length, four.hits.length]).toEqual([4, 0, 0]);
    const five = compose(mood, 3, 5 * bar);
    expect(five.kicks.length).toBeGreaterThan(0);
    expect(five.kicks.every((k) => barOf(five, k.start) === 2)).toBe(true);
  });

  it('plays the lead in the outro on the first four eighth notes only', () => {
    const score = compose('calm', 9, 60);
    const outroLead = score.tones.filter((t) => t.bus === 'lead' && barOf(score, t.start) >= score.outroStart);
    expect(outroLead.length).toBeGreaterThan(0);
    expect(outroLead.every((t) => eighthOf(score, t.start) < 4)).toBe(true);
  });

  it.each(moods.map((m) => [m.id, m.lead]))('%s (lead %s) plays its lead in the right phrases', (mood, lead) => {
    const score = compose(mood, 4, 120);
    const phrases = new Set(score.tones.filter((t) => t.bus === 'lead').map((t) => Math.floor(barOf(score, t.start) / 8)));
    expect(Math.min(...phrases)).toBe(0);
    if (lead === 'piano') expect(phrases.has(1)).toBe(true);
    else expect([...phrases].every((p) => p % 2 === 0)).toBe(true);
    // Never in the intro.
    expect(score.tones.filter((t) => t.bus !== 'pad' && t.start < 2 * score.bar)).toEqual([]);
  });

  it('swings every odd eighth note of the lead and the hi-hat in lofi, which has no arpeggio', () => {
    const score = compose('lofi', 2, 60);
    const index = (start: number) => Math.floor(eighthOf(score, start) + 1e-6);
    const late = (start: number) => Math.round((eighthOf(score, start) - index(start)) * 1000) / 1000;
    const swing = Math.round((0.16 / 0.5) * 1000) / 1000;
    const lead = score.tones.filter((t) => t.bus === 'lead');
    expect(new Set(lead.map((t) => [index(t.start) % 2, late(t.start)].join()))).toEqual(
      new Set(['0,0', `1,${swing}`]),
    );
    const hats = score.hits.filter((h) => h.filter === 'highpass');
    expect(new Set(hats.map((h) => [index(h.start) % 2, late(h.start)].join()))).toEqual(
      new Set(['0,0', `1,${swing}`]),
    );
    expect(score.tones.some((t) => t.bus === 'arp')).toBe(false);
  });

  it('schedules nothing at or after the end', () => {
    const score = compose('upbeat', 8, 9.3);
    expect([...score.tones, ...score.kicks, ...score.hits].every((e) => e.start < 9.3)).toBe(true);
    expect(score.impulse[0].length).toBe(Math.floor(2.4 * rate));
    expect(score.noise.length).toBe(rate);
  });

  it.each([0, -1, Number.NaN, Number.POSITIVE_INFINITY])('refuses a length of %d', (length) => {
    expect(() => compose('calm', 1, length)).toThrow(/Music needs a length of more than 0 seconds/);
  });

  it('refuses an unknown mood by name', () => {
    expect(() => compose('polka', 1, 10)).toThrow('There is no music mood called "polka".');
  });
});

describe('notes and names', () => {
  it.each([
    [69, 440],
    [57, 220],
    [81, 880],
    [45, 110],
  ])('note %d is %d Hz', (note, hz) => {
    expect(midiToHz(note)).toBeCloseTo(hz, 9);
  });

  it('names a tune after its mood and seed', () => {
    expect(musicName({ mood: 'calm', seed: 12 })).toBe('Calm piano #12');
    expect(musicName({ mood: 'holiday', seed: 99999 })).toBe('Holiday bells #99999');
  });
});
