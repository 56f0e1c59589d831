// Every field of every record, declared once: what a new record gets, what kind of value a file
// may hold there, and the range the editor can make of a number. The record types (project.ts),
// the factories, the project file's repair (record-repair.ts), the clamps (record-ranges.ts), the
// export's safe copy (export/safe-project.ts) and the inspector's sliders (bounds and double-click
// reset) are all derived from these tables. The key order of a table is the key order of the
// records the factories make, and so of the saved file.
import { fitModes, fontFamilies, isOneOf, lookIds, motions, textAnimations, transitionIds } from './catalogues';
import { isColour } from './colour';

/** A field of a plain value. */
export interface Field<T> {
  /** What a new record gets, and what a missing or damaged value is repaired to. */
  readonly initial: T;
  /** Whether a value from outside (a file, a damaged project) is of the field's kind; a number out of range still is, and is clamped. */
  readonly holds: (value: unknown) => boolean;
}

/** A setting the editor holds to a range: a slider's or a number box's. */
export interface NumberField extends Field<number> {
  readonly kind: 'number';
  readonly min: number;
  readonly max: number;
}

/** A record inside a record, repaired field by field; `orNull` when null stands for "none". */
export interface NestedField<S extends Schema, N extends boolean = boolean> {
  readonly kind: 'nested';
  readonly schema: S;
  readonly orNull: N;
}

export type AnyField = Field<unknown> | NestedField<Schema>;
export type Schema = { readonly [key: string]: AnyField };

type PlainValue<F> = F extends Field<infer T> ? T : never;
type ValueOf<F> = F extends NestedField<infer S, infer N> ? RecordOf<S> | (N extends true ? null : never) : PlainValue<F>;
type OptionalKeys<S> = { [K in keyof S]: undefined extends PlainValue<S[K]> ? K : never }[keyof S];
type RequiredPart<S> = { -readonly [K in keyof S as K extends OptionalKeys<S> ? never : K]: ValueOf<S[K]> };
type OptionalPart<S> = { -readonly [K in keyof S as K extends OptionalKeys<S> ? K : never]?: Exclude<PlainValue<S[K]>, undefined> };

/** The record a table describes; a field that may be undefined is an optional key. */
export type RecordOf<S extends Schema> = RequiredPart<S> & OptionalPart<S>;

const isFinite = (v: unknown) => typeof v === 'number' && Number.isFinite(v);

/** A number held to a range. */
const field = (initial: number, min: number, max: number): NumberField => ({ kind: 'number', initial, min, max, holds: isFinite });
/** A number that divides (a speed, a size): zero or less is damage, not a value to clamp. */
const positiveField = (initial: number, min: number, max: number): NumberField =>
  ({ ...field(initial, min, max), holds: (v) => isFinite(v) && (v as number) > 0 });
/** A time or length on the movie's time line; its range depends on the record (record-ranges.ts). */
const time = (initial: number): Field<number> => ({ initial, holds: isFinite });
/** A time that may be absent. */
const optionalTime = (): Field<number | undefined> => ({ initial: undefined, holds: (v) => v === undefined || isFinite(v) });
/** A rotation in whole quarter turns. */
const quarterTurn = (): Field<number> => ({ initial: 0, holds: (v) => v === 0 || v === 90 || v === 180 || v === 270 });
const flag = (initial: boolean): Field<boolean> => ({ initial, holds: (v) => typeof v === 'boolean' });
const text = (initial: string): Field<string> => ({ initial, holds: (v) => typeof v === 'string' });
/** A text that may be absent. */
const optionalText = (): Field<string | undefined> => ({ initial: undefined, holds: (v) => v === undefined || typeof v === 'string' });
/** "#" and six hex digits: colours reach the preview's styles and the export's filter text. */
const colour = (initial: string): Field<string> => ({ initial, holds: isColour });
const colourOrNone = (): Field<string | null> => ({ initial: null, holds: (v) => v === null || isColour(v) });
/** One of a catalogue's ids. */
const choice = <T extends string>(ids: readonly T[], initial: NoInfer<T>): Field<T> => ({ initial, holds: (v) => isOneOf(ids, v) });
const nested = <S extends Schema>(schema: S): NestedField<S, false> => ({ kind: 'nested', schema, orNull: false });
const nestedOrNone = <S extends Schema>(schema: S): NestedField<S, true> => ({ kind: 'nested', schema, orNull: true });

/** The latest time, and the longest length, of anything in a movie: 100 hours. */
export const longestTime = 100 * 3600;
/** The shortest length of a text, overlay or sound item: well under what a split or a trim leaves. */
export const shortestItem = 0.05;
/** The shortest main clip a trim or a split leaves. */
export const minClipLength = 0.2;

/** How long a photo shows on the main track, in seconds: a new one, and as far as a trim or the inspector goes. */
export const photoLength = field(4, minClipLength, 600);
/** How long a new title shows, in seconds. */
export const titleLength = field(4, shortestItem, longestTime);
/** How long a photo shows over the picture, in seconds. */
export const overlayPhotoLength = 5;

// ---- the records ----------------------------------------------------------------------------

export const mediaKinds = ['video', 'image', 'audio'] as const;

/** A media file; `id` is the reader's to resolve. */
export const mediaFields = {
  /** Absolute path; for media generated outside the desktop shell a data: URL. */
  path: text(''),
  name: text(''),
  kind: choice(mediaKinds, 'video'),
  /** Seconds; 0 for a picture. */
  duration: field(0, 0, longestTime),
  /** Size as shown, after the file's rotation; 0 for sound. */
  width: field(0, 0, 65536),
  height: field(0, 0, 65536),
  /** As recorded in the file. */
  rotation: quarterTurn(),
  /** Rounded to two decimals, 30 when unknown, 0 for generated music. */
  fps: field(30, 0, 1000),
  hasAudio: flag(true),
  /** How the file counts time (see export/clip-source): its first timestamp in seconds, and the
   * unit ("num/den") of its picture's and its sound's timestamps; absent when not read. */
  clockStart: optionalTime(),
  pictureUnit: optionalText(),
  soundUnit: optionalText(),
  status: choice(['processing', 'ready', 'failed'], 'processing'),
  work: optionalText(),
  thumb: optionalText(),
  proxy: optionalText(),
  wave: optionalText(),
  /** Generated media only: the backdrop's display name, `flow` or `music`. */
  template: optionalText(),
} as const;

export const visualFields = {
  rotate: quarterTurn(),
  straighten: field(0, -45, 45),
  flipH: flag(false),
  flipV: flag(false),
  fit: choice(fitModes, 'blur'),
  zoom: field(1, 1, 4),
  panX: field(0, -1, 1),
  panY: field(0, -1, 1),
  look: choice(lookIds, 'none'),
  brightness: field(0, -0.5, 0.5),
  contrast: field(1, 0.5, 1.8),
  saturation: field(1, 0, 2.5),
  motion: choice(motions, 'none'),
  stabilize: flag(false),
} as const;

export const transitionFields = {
  /** A transition id, which is an FFmpeg xfade transition name; a kind this version does not know is a cross-fade. */
  kind: choice(transitionIds, 'fade'),
  /** A new transition's length; under a frame it is a cut. */
  duration: field(0.8, 0, 3),
} as const;

/** A main clip; `id` and `mediaId` are the reader's to resolve. */
export const clipFields = {
  in: time(0),
  out: time(photoLength.initial),
  speed: positiveField(1, 0.25, 8),
  volume: field(1, 0, 2),
  mute: flag(false),
  fadeIn: field(0, 0, 5),
  fadeOut: field(0, 0, 5),
  visual: nested(visualFields),
  /** Transition from the previous clip into this one; null is a cut; ignored on the first clip. */
  transition: nestedOrNone(transitionFields),
} as const;

export const styleFields = {
  font: choice(fontFamilies, 'Segoe UI'),
  /** Letter height as a fraction of the frame height. */
  size: field(0.09, 0.02, 0.3),
  weight: field(800, 100, 900),
  italic: flag(false),
  color: colour('#ffffff'),
  outline: colourOrNone(),
  /** Outline thickness as a fraction of the letter size. */
  outlineWidth: field(0.06, 0, 0.5),
  shadow: flag(true),
  box: colourOrNone(),
  boxOpacity: field(0.55, 0, 1),
  align: choice(['left', 'center', 'right'], 'center'),
  x: field(0.5, 0, 1),
  y: field(0.5, 0, 1),
  uppercase: flag(false),
  /** Extra space between letters as a fraction of the letter size. */
  spacing: field(0, 0, 0.6),
  anim: choice(textAnimations, 'fade'),
} as const;

export const textFields = {
  start: time(0),
  duration: time(titleLength.initial),
  text: text(''),
  role: choice(['title', 'chapter', 'caption'], 'title'),
  style: nested(styleFields),
} as const;

/** A picture over the picture; `id` and `mediaId` are the reader's to resolve. */
export const overlayFields = {
  start: time(0),
  in: time(0),
  duration: time(overlayPhotoLength),
  /** Centre and width as fractions of the frame; the height follows the media's shape. */
  x: field(0.78, 0, 1),
  y: field(0.24, 0, 1),
  w: field(0.32, 0.05, 1),
  opacity: field(1, 0.05, 1),
  fade: field(0.3, 0, 3),
  volume: field(0, 0, 2),
} as const;

export type AudioTrack = 'voice' | 'music';

const soundOf = (track: AudioTrack, volume: NumberField, fadeIn: NumberField, fadeOut: NumberField) => ({
  track: choice<AudioTrack>(['voice', 'music'], track),
  start: time(0),
  in: time(0),
  duration: time(0),
  volume,
  fadeIn,
  fadeOut,
  loop: flag(false),
}) as const;

/**
 * A sound; `id` and `mediaId` are the reader's to resolve. Music sits under the pictures and comes
 * and goes gently, a voice plays as recorded; a sound without a track is music.
 */
export const soundFields = {
  music: soundOf('music', field(0.7, 0, 2), field(1, 0, 10), field(2, 0, 10)),
  voice: soundOf('voice', field(1, 0, 2), field(0, 0, 10), field(0, 0, 10)),
} as const;

/** The project's own settings; the record lists follow them. */
export const projectFields = {
  name: text('My movie'),
  width: positiveField(3840, 320, 7680),
  height: positiveField(2160, 320, 7680),
  fps: positiveField(30, 24, 60),
  background: colour('#000000'),
  duckMusic: flag(true),
  normalize: flag(true),
} as const;

// ---- derived --------------------------------------------------------------------------------

/** A new record of a table, every nested record its own. */
export function defaultsOf<S extends Schema>(schema: S): RecordOf<S> {
  const out: Record<string, unknown> = {};
  for (const [key, f] of Object.entries(schema)) {
    if ('schema' in f) out[key] = f.orNull ? null : defaultsOf(f.schema);
    else if (f.initial !== undefined) out[key] = f.initial;
  }
  return out as RecordOf<S>;
}

export interface Repaired<T> {
  record: T;
  /** The fields whose value was replaced, nested ones as `visual.look`. */
  fields: string[];
}

export const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/**
 * The record with each field whose value is not of the field's kind replaced by the default's, and
 * the names of the fields so replaced. A nested record is repaired field by field, or takes the
 * default whole when it is not a record (one that may be none becomes none). Keys the table does
 * not name are kept as they are. A default left undefined drops the key.
 */
export function repairRecord<S extends Schema>(schema: S, value: Record<string, unknown>, defaults: RecordOf<S>, prefix = ''): Repaired<RecordOf<S>> {
  const out: Record<string, unknown> = { ...value };
  const fields: string[] = [];
  const given = defaults as Record<string, unknown>;
  for (const [key, f] of Object.entries(schema)) {
    const v = value[key];
    if ('schema' in f) {
      if (isRecord(v)) {
        const inner = repairRecord(f.schema, v, (given[key] as RecordOf<Schema> | null) ?? defaultsOf(f.schema), `${prefix}${key}.`);
        out[key] = inner.record;
        fields.push(...inner.fields);
        continue;
      }
      if (f.orNull && v === null) continue;
      out[key] = f.orNull ? null : given[key];
    } else {
      if (f.holds(v)) continue;
      if (given[key] === undefined) delete out[key];
      else out[key] = given[key];
    }
    fields.push(prefix + key);
  }
  return { record: out as RecordOf<S>, fields };
}

/** The number fields of a table, which are clamped to their ranges. */
export function numberFields(schema: Schema): [string, NumberField][] {
  return Object.entries(schema).filter((e): e is [string, NumberField] => (e[1] as Partial<NumberField>).kind === 'number');
}

/** The value if it is of the field's kind (a look this version knows, a finite number), else the field's initial value. */
export function valueOr<T>(field: Field<T>, value: unknown): T {
  return field.holds(value) ? (value as T) : field.initial;
}

/** A finite number, or the field's initial value. */
export const numberOr: (field: NumberField, value: unknown) => number = valueOr;

/** A slider's bounds and double-click reset for the field. */
export function sliderRange({ initial, min, max }: NumberField): { min: number; max: number; reset: number } {
  return { min, max, reset: initial };
}
