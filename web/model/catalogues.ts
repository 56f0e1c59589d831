// The catalogues a project refers to by id (looks, transitions, fits, motions, title animations
// and font families); the fields records hold are in record-fields.ts, the title templates in
// title-templates.ts. Catalogues import no records, so that the records can be typed by them.
// The id lists are the only place each id is written: the record types, the project file's checks
// and the export's value checks are all derived from them.

export interface CatalogueEntry {
  readonly id: string;
  readonly name: string;
  readonly tip: string;
  /** A longer explanation, shown under the tip. */
  readonly body?: string;
}

/** True when `value` is one of the ids of `list`. */
export function isOneOf<T extends string>(list: readonly T[], value: unknown): value is T {
  return typeof value === 'string' && (list as readonly string[]).includes(value);
}

const idsOf = <T extends { readonly id: string }>(entries: readonly T[]): readonly T['id'][] => entries.map((e) => e.id);

// ---- looks ----------------------------------------------------------------------------------

export const looks = [
  { id: 'none', name: 'Original', tip: 'No colour change' },
  { id: 'vivid', name: 'Vivid', tip: 'Punchier colours and contrast: great for travel and nature' },
  { id: 'warm', name: 'Warm', tip: 'Golden, sunny feel' },
  { id: 'golden', name: 'Golden hour', tip: 'Soft evening glow' },
  { id: 'cool', name: 'Cool', tip: 'Blue, crisp, wintry feel' },
  { id: 'cinematic', name: 'Cinematic', tip: 'Rich contrast with slightly muted colour, like a film' },
  { id: 'dramatic', name: 'Dramatic', tip: 'Strong contrast for action and sports' },
  { id: 'fade', name: 'Soft fade', tip: 'Lifted, pastel look for memories and weddings' },
  { id: 'vintage', name: 'Vintage', tip: 'Old photo warmth' },
  { id: 'sepia', name: 'Sepia', tip: 'Brown old-time tone' },
  { id: 'bw', name: 'Black & white', tip: 'Classic monochrome' },
  { id: 'noir', name: 'Noir', tip: 'High-contrast black and white' },
] as const satisfies readonly CatalogueEntry[];

export type LookId = (typeof looks)[number]['id'];
export const lookIds = idsOf(looks);


// ---- transitions ----------------------------------------------------------------------------

// Each id is the name of FFmpeg's `xfade` transition of the same kind, so the export passes it to
// FFmpeg unchanged while the preview draws it itself.
export const transitions = [
  { id: 'fade', name: 'Cross-fade', tip: 'One shot melts into the next. Works almost everywhere.' },
  { id: 'fadeblack', name: 'Dip to black', tip: 'Fade out to black, then in. Good for a change of time or place.' },
  { id: 'fadewhite', name: 'Dip to white', tip: 'Flash to white between shots: dreamy or memory scenes' },
  { id: 'slideleft', name: 'Slide left', tip: 'The next shot pushes in from the right' },
  { id: 'slideright', name: 'Slide right', tip: 'The next shot pushes in from the left' },
  { id: 'slideup', name: 'Slide up', tip: 'The next shot pushes up from below' },
  { id: 'slidedown', name: 'Slide down', tip: 'The next shot drops in from above' },
  { id: 'wipeleft', name: 'Wipe left', tip: 'A clean edge sweeps right to left' },
  { id: 'wiperight', name: 'Wipe right', tip: 'A clean edge sweeps left to right' },
  { id: 'wipeup', name: 'Wipe up', tip: 'A clean edge sweeps upwards' },
  { id: 'wipedown', name: 'Wipe down', tip: 'A clean edge sweeps downwards' },
  { id: 'circleopen', name: 'Circle open', tip: 'The next shot grows from the centre' },
  { id: 'circleclose', name: 'Circle close', tip: 'The old shot shrinks into the centre' },
  { id: 'radial', name: 'Clock wipe', tip: 'A sweep like a clock hand' },
  { id: 'zoomin', name: 'Zoom through', tip: 'Zoom into the old shot to reveal the new one' },
] as const satisfies readonly CatalogueEntry[];

export type TransitionKind = (typeof transitions)[number]['id'];
export const transitionIds = idsOf(transitions);


// ---- framing and motion ---------------------------------------------------------------------

export const fits = [
  { id: 'blur', name: 'Blur fill', tip: 'Blur fill', body: 'Shows the whole picture and fills the empty sides with a soft blurred copy. Best for vertical phone video in a wide movie.' },
  { id: 'fit', name: 'Whole picture', tip: 'Whole picture', body: 'Shows everything, with plain bars where the shapes do not match.' },
  { id: 'fill', name: 'Fill frame', tip: 'Fill frame', body: 'Zooms in until the frame is full. The edges are cropped.' },
  { id: 'stretch', name: 'Stretch', tip: 'Stretch', body: 'Squeezes the picture to the frame. Distorts people: rarely what you want.' },
] as const satisfies readonly CatalogueEntry[];

export type FitMode = (typeof fits)[number]['id'];
export const fitModes = idsOf(fits);


export const motionMoves = [
  { id: 'none', name: 'Still', tip: 'No movement' },
  { id: 'zoom-in', name: 'Zoom in', tip: 'Slow zoom in', body: 'The classic documentary move: brings photos to life.' },
  { id: 'zoom-out', name: 'Zoom out', tip: 'Slow zoom out' },
  { id: 'pan-left', name: '← Pan', tip: 'Drift left' },
  { id: 'pan-right', name: 'Pan →', tip: 'Drift right' },
  { id: 'pan-up', name: '↑ Pan', tip: 'Drift up' },
  { id: 'pan-down', name: '↓ Pan', tip: 'Drift down' },
] as const satisfies readonly CatalogueEntry[];

export type Motion = (typeof motionMoves)[number]['id'];
export const motions = idsOf(motionMoves);


/**
 * The blurred backdrop of the `blur` fit: a copy shrunk to one eighth, blurred by 2 % of the
 * frame's width, and darkened to 75 %; the compositor and the export graph draw it alike.
 */
export const blurFit = { shrink: 8, radius: 0.02, brightness: 0.75 } as const;

// A picture shrunk f times and scaled back up with smoothing looks about as soft as one blurred by
// f / 2.5 pixels, so the path without blur filters shrinks 2.5 times further than the blur reaches.
const resampleSoftness = 2.5;

/**
 * The backdrop blur of a frame `W` pixels wide, in the units of each way it is drawn: the canvas
 * filter's radius on the whole frame (before rounding), the box blur's radius on the copy shrunk
 * `blurFit.shrink` times (the export applies it twice), and how many times the path without blur
 * filters shrinks that copy again before scaling it back up. All three come from one reach, so
 * preview and export blur alike.
 */
export function blurBackdrop(W: number): { framePx: number; shrunkPx: number; resample: number } {
  const reach = W * blurFit.radius;
  return {
    framePx: reach,
    shrunkPx: Math.max(1, Math.round(reach / blurFit.shrink)),
    resample: Math.max(1, (reach * resampleSoftness) / blurFit.shrink),
  };
}

// ---- titles ---------------------------------------------------------------------------------

export const titleAnimations = [
  { id: 'none', name: 'None', tip: 'Appears and disappears instantly' },
  { id: 'fade', name: 'Fade', tip: 'Fades in and out' },
  { id: 'slide-up', name: 'Rise', tip: 'Rises into place while fading in' },
  { id: 'slide-left', name: 'From right', tip: 'Slides in from the right' },
  { id: 'slide-right', name: 'From left', tip: 'Slides in from the left' },
] as const satisfies readonly CatalogueEntry[];

export type TextAnim = (typeof titleAnimations)[number]['id'];
export const textAnimations = idsOf(titleAnimations);

/** The families the title panel offers; the page maps each to an installed open font. */
export const fontFamilies = [
  'Segoe UI',
  'Arial',
  'Arial Black',
  'Bahnschrift',
  'Calibri',
  'Cambria',
  'Candara',
  'Century Gothic',
  'Comic Sans MS',
  'Consolas',
  'Constantia',
  'Corbel',
  'Courier New',
  'Franklin Gothic Medium',
  'Gabriola',
  'Georgia',
  'Impact',
  'Ink Free',
  'Lucida Console',
  'Palatino Linotype',
  'Segoe Print',
  'Segoe Script',
  'Tahoma',
  'Times New Roman',
  'Trebuchet MS',
  'Verdana',
] as const;

export type FontFamily = (typeof fontFamilies)[number];
