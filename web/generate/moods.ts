// The music moods and the note arithmetic the composer uses.

export type LeadSound = 'piano' | 'pluck' | 'bell';
export type DrumStyle = 'none' | 'beat' | 'four' | 'soft';

export interface Mood {
  readonly id: string;
  readonly name: string;
  readonly tip: string;
  /** Lowest and highest tempo, in beats per minute. */
  readonly bpm: readonly [number, number];
  readonly minor: boolean;
  /** Chord progressions, four scale degrees each, 0 being the key note. */
  readonly progs: readonly (readonly [number, number, number, number])[];
  readonly lead: LeadSound;
  readonly drums: DrumStyle;
  /** Level of the pad chords. */
  readonly pad: number;
  readonly arp: boolean;
  /** Delay of every second eighth note, as a fraction of a beat. */
  readonly swing: number;
}

/** What to compose: a mood and a whole-number seed. */
export interface MusicRequest {
  mood: string;
  seed: number;
}

export const moods = [
  {
    id: 'calm',
    name: 'Calm piano',
    tip: 'Slow, gentle and reflective: memories, nature, slow scenes',
    bpm: [62, 76],
    minor: false,
    progs: [[0, 4, 5, 3], [0, 5, 3, 4], [3, 0, 4, 5]],
    lead: 'piano',
    drums: 'none',
    pad: 0.5,
    arp: false,
    swing: 0,
  },
  {
    id: 'happy',
    name: 'Happy',
    tip: 'Bright and bouncy: birthdays, kids, family fun',
    bpm: [108, 124],
    minor: false,
    progs: [[0, 3, 4, 0], [0, 4, 5, 3], [0, 3, 0, 4]],
    lead: 'pluck',
    drums: 'beat',
    pad: 0.25,
    arp: true,
    swing: 0,
  },
  {
    id: 'upbeat',
    name: 'Upbeat drive',
    tip: 'Energetic four-on-the-floor: sports, action, fast edits',
    bpm: [122, 134],
    minor: true,
    progs: [[0, 5, 2, 6], [0, 2, 5, 4], [5, 6, 0, 0]],
    lead: 'pluck',
    drums: 'four',
    pad: 0.3,
    arp: true,
    swing: 0,
  },
  {
    id: 'cinematic',
    name: 'Cinematic',
    tip: 'Slow-building and dramatic: trailers, landscapes, big moments',
    bpm: [70, 84],
    minor: true,
    progs: [[0, 5, 2, 6], [0, 3, 5, 4], [0, 6, 5, 6]],
    lead: 'piano',
    drums: 'soft',
    pad: 0.75,
    arp: false,
    swing: 0,
  },
  {
    id: 'lofi',
    name: 'Lo-fi chill',
    tip: 'Laid-back beat: vlogs, study, cooking, city walks',
    bpm: [74, 88],
    minor: true,
    progs: [[1, 4, 0, 5], [3, 2, 1, 0], [0, 5, 3, 4]],
    lead: 'piano',
    drums: 'beat',
    pad: 0.35,
    arp: false,
    swing: 0.16,
  },
  {
    id: 'romantic',
    name: 'Romantic',
    tip: 'Warm and tender: weddings, anniversaries, couples',
    bpm: [66, 78],
    minor: false,
    progs: [[0, 5, 1, 4], [0, 2, 3, 4], [3, 4, 2, 5]],
    lead: 'piano',
    drums: 'none',
    pad: 0.6,
    arp: true,
    swing: 0,
  },
  {
    id: 'corporate',
    name: 'Corporate',
    tip: 'Positive and steady: presentations, product demos, tutorials',
    bpm: [100, 114],
    minor: false,
    progs: [[0, 4, 5, 3], [5, 3, 0, 4]],
    lead: 'pluck',
    drums: 'soft',
    pad: 0.4,
    arp: true,
    swing: 0,
  },
  {
    id: 'adventure',
    name: 'Adventure',
    tip: 'Open and uplifting: travel, hiking, road trips',
    bpm: [92, 108],
    minor: false,
    progs: [[0, 4, 5, 3], [5, 3, 0, 4], [0, 3, 5, 4]],
    lead: 'pluck',
    drums: 'beat',
    pad: 0.5,
    arp: true,
    swing: 0,
  },
  {
    id: 'holiday',
    name: 'Holiday bells',
    tip: 'Sparkling bells: Christmas and winter greetings',
    bpm: [96, 112],
    minor: false,
    progs: [[0, 3, 4, 0], [0, 5, 3, 4]],
    lead: 'bell',
    drums: 'soft',
    pad: 0.35,
    arp: true,
    swing: 0,
  },
] as const satisfies readonly Mood[];

export type MoodId = (typeof moods)[number]['id'];

/** Semitone steps of the major scale. */
export const majorScale: readonly number[] = [0, 2, 4, 5, 7, 9, 11];
/** Semitone steps of the natural minor scale. */
export const minorScale: readonly number[] = [0, 2, 3, 5, 7, 8, 10];

export function midiToHz(note: number): number {
  return 440 * 2 ** ((note - 69) / 12);
}

/** The mood row; an unknown id is refused with a message that names it. */
export function findMood(id: string): Mood {
  const mood = moods.find((m) => m.id === id);
  if (!mood) throw new Error(`There is no music mood called "${id}".`);
  return mood;
}

/** The tune's display name, such as "Calm piano #12". */
export function musicName(request: MusicRequest): string {
  return `${findMood(request.mood).name} #${request.seed}`;
}
