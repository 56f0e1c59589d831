// Each number a record holds, written once: what a new record gets, and the range the editor can
// make of it. The factories, the reader's clamps, the export's fallbacks for damaged values and the
// inspector's sliders (bounds and double-click reset) all read them from here. Ids are checked
// against the catalogues (catalogues.ts); times on the time line share the limits below.
import type { AudioTrack, ClipVisual, MainClip, OverlayItem, AudioItem, TextStyle, ClipTransition } from './project';

export interface NumberField {
  /** What a new record gets, and what a damaged value falls back to. */
  readonly initial: number;
  readonly min: number;
  readonly max: number;
}

const field = (initial: number, min: number, max: number): NumberField => ({ initial, min, max });

/** Number fields of some of a record's keys. */
export type Fields<T> = { readonly [K in keyof T]?: NumberField };

/** The latest time, and the longest length, of anything in a movie: 100 hours. */
export const longestTime = 100 * 3600;
/** The shortest length of a text, overlay or sound item: well under what a split or a trim leaves. */
export const shortestItem = 0.05;
/** The shortest main clip a trim or a split leaves. */
export const minClipLength = 0.2;

/** How long a photo shows on the main track, in seconds. */
export const photoLength = field(4, minClipLength, 600);
/** How long a new title shows, in seconds. */
export const titleLength = field(4, shortestItem, longestTime);
/** How long a photo shows over the picture, in seconds. */
export const overlayPhotoLength = 5;

export const clipFields = {
  speed: field(1, 0.25, 8),
  volume: field(1, 0, 2),
  fadeIn: field(0, 0, 5),
  fadeOut: field(0, 0, 5),
} as const satisfies Fields<MainClip>;

export const visualFields = {
  straighten: field(0, -45, 45),
  zoom: field(1, 1, 4),
  panX: field(0, -1, 1),
  panY: field(0, -1, 1),
  brightness: field(0, -0.5, 0.5),
  contrast: field(1, 0.5, 1.8),
  saturation: field(1, 0, 2.5),
} as const satisfies Fields<ClipVisual>;

export const transitionFields = {
  /** A new transition's length; under a frame it is a cut. */
  duration: field(0.8, 0, 3),
} as const satisfies Fields<ClipTransition>;

export const styleFields = {
  size: field(0.09, 0.02, 0.3),
  weight: field(800, 100, 900),
  outlineWidth: field(0.06, 0, 0.5),
  boxOpacity: field(0.55, 0, 1),
  x: field(0.5, 0, 1),
  y: field(0.5, 0, 1),
  spacing: field(0, 0, 0.6),
} as const satisfies Fields<TextStyle>;

export const overlayFields = {
  x: field(0.78, 0, 1),
  y: field(0.24, 0, 1),
  w: field(0.32, 0.05, 1),
  opacity: field(1, 0.05, 1),
  fade: field(0.3, 0, 3),
  volume: field(0, 0, 2),
} as const satisfies Fields<OverlayItem>;

/** A sound's numbers: music sits under the pictures and comes and goes gently, a voice plays as recorded. */
export const soundFields: Readonly<Record<AudioTrack, Fields<AudioItem> & Record<'volume' | 'fadeIn' | 'fadeOut', NumberField>>> = {
  music: { volume: field(0.7, 0, 2), fadeIn: field(1, 0, 10), fadeOut: field(2, 0, 10) },
  voice: { volume: field(1, 0, 2), fadeIn: field(0, 0, 10), fadeOut: field(0, 0, 10) },
};

/** A finite number, or the field's initial value. */
export function numberOr({ initial }: NumberField, value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : initial;
}

/** A slider's bounds and double-click reset for the field. */
export function sliderRange({ initial, min, max }: NumberField): { min: number; max: number; reset: number } {
  return { min, max, reset: initial };
}
