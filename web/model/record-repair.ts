// A record read from a project file, repaired field by field: a value that is missing, of the
// wrong type or not one this version knows (a look, a fit, a font, a colour) takes what a new
// record of the kind gets, and the names of the fields so repaired are reported. A file from an
// earlier version or edited by hand then opens with every clip it holds, not without the clips
// that lack one field. Keys the schema does not name are kept as they are.
import type {
  AudioItem, ClipTransition, ClipVisual, MainClip, Media, OverlayItem, TextItem, TextStyle,
} from './project';
import {
  defaultTextStyle, newAudioItem, newMainClip, newOverlayItem, newTextItem,
} from './project';
import { fitModes, fontFamilies, isOneOf, lookIds, motions, textAnimations, transitionIds } from './catalogues';
import { isColour } from './colour';
import { transitionFields } from './record-fields';

export type Check = (value: unknown) => boolean;

export const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const isText: Check = (v) => typeof v === 'string';
const isNumber: Check = (v) => typeof v === 'number' && Number.isFinite(v);
const isPositive: Check = (v) => isNumber(v) && (v as number) > 0;
const isFlag: Check = (v) => typeof v === 'boolean';
const oneOf = (list: readonly string[]): Check => (v) => isOneOf(list, v);
const colourOrNull: Check = (v) => v === null || isColour(v);
/** A nested record, which its own schema repairs. */
const nested: Check = () => true;

/** A check for every field of a record but its id and media id, which the reader resolves itself. */
type Schema<T> = { readonly [K in Exclude<keyof T, 'id' | 'mediaId'>]-?: Check };

export interface Repaired<T> {
  record: T;
  /** The fields whose value was replaced, nested ones as `visual.look`. */
  fields: string[];
}

/** The record with each field that fails its check replaced by the default's value. */
function repairFields<T extends object>(
  value: Record<string, unknown>, schema: Readonly<Record<string, Check>>, defaults: T, prefix = '',
): Repaired<T> {
  const out: Record<string, unknown> = { ...value };
  const fields: string[] = [];
  for (const [key, check] of Object.entries(schema)) {
    if (check(value[key])) continue;
    out[key] = (defaults as Record<string, unknown>)[key];
    fields.push(prefix + key);
  }
  return { record: out as T, fields };
}

/** A nested record: repaired field by field, or the default whole when it is not a record. */
function repairNested<T extends object>(value: unknown, schema: Schema<T>, defaults: T, name: string): Repaired<T> {
  if (!isRecord(value)) return { record: defaults, fields: [name] };
  return repairFields(value, schema, defaults, `${name}.`);
}

const visualSchema: Schema<ClipVisual> = {
  rotate: isNumber, straighten: isNumber, flipH: isFlag, flipV: isFlag, fit: oneOf(fitModes), zoom: isNumber,
  panX: isNumber, panY: isNumber, look: oneOf(lookIds), brightness: isNumber, contrast: isNumber, saturation: isNumber,
  motion: oneOf(motions), stabilize: isFlag,
};

const transitionSchema: Schema<ClipTransition> = { kind: oneOf(transitionIds), duration: isNumber };

const styleSchema: Schema<TextStyle> = {
  font: oneOf(fontFamilies), size: isNumber, weight: isNumber, italic: isFlag, color: isColour, outline: colourOrNull,
  outlineWidth: isNumber, shadow: isFlag, box: colourOrNull, boxOpacity: isNumber, align: oneOf(['left', 'center', 'right']),
  x: isNumber, y: isNumber, uppercase: isFlag, spacing: isNumber, anim: oneOf(textAnimations),
};

/** Joins the repairs of a record and of its nested records. */
function joined<T>(record: T, ...parts: Repaired<unknown>[]): Repaired<T> {
  return { record, fields: parts.flatMap((p) => p.fields) };
}

const mainClipSchema: Schema<MainClip> = {
  in: isNumber, out: isNumber, speed: isPositive, volume: isNumber, mute: isFlag, fadeIn: isNumber, fadeOut: isNumber,
  // Repaired on their own, below.
  visual: nested, transition: nested,
};

export function repairMainClip(value: Record<string, unknown>, media: Media): Repaired<MainClip> {
  const made = newMainClip(media);
  // A clip that lost its out point keeps the length a new clip of its media gets, from its in point.
  const start = isNumber(value.in) ? (value.in as number) : made.in;
  const top = repairFields<MainClip>(value, mainClipSchema, { ...made, out: start + made.out - made.in });
  const visual = repairNested(value.visual, visualSchema, made.visual, 'visual');
  // A transition of a kind this version does not know stays a transition: a cross-fade.
  const transition = isRecord(value.transition)
    ? repairNested(value.transition, transitionSchema, { kind: 'fade', duration: transitionFields.duration.initial }, 'transition')
    : { record: null, fields: value.transition === null ? [] : ['transition'] };
  return joined({ ...top.record, visual: visual.record, transition: transition.record }, top, visual, transition);
}

const textSchema: Schema<TextItem> = {
  start: isNumber, duration: isNumber, text: isText, role: oneOf(['title', 'chapter', 'caption']), style: nested,
};

export function repairText(value: Record<string, unknown>): Repaired<TextItem> {
  const made = newTextItem(0, '');
  const top = repairFields<TextItem>(value, textSchema, made);
  const style = repairNested(value.style, styleSchema, defaultTextStyle(), 'style');
  return joined({ ...top.record, style: style.record }, top, style);
}

const overlaySchema: Schema<OverlayItem> = {
  start: isNumber, in: isNumber, duration: isNumber, x: isNumber, y: isNumber, w: isNumber, opacity: isNumber,
  fade: isNumber, volume: isNumber,
};

export function repairOverlay(value: Record<string, unknown>, media: Media): Repaired<OverlayItem> {
  return repairFields<OverlayItem>(value, overlaySchema, newOverlayItem(media, 0));
}

const audioSchema: Schema<AudioItem> = {
  track: oneOf(['voice', 'music']), start: isNumber, in: isNumber, duration: isNumber, volume: isNumber,
  fadeIn: isNumber, fadeOut: isNumber, loop: isFlag,
};

export function repairAudio(value: Record<string, unknown>, media: Media): Repaired<AudioItem> {
  // A sound without a track is music; its other defaults are those of its track.
  const track = isOneOf(['voice', 'music'] as const, value.track) ? value.track : 'music';
  return repairFields<AudioItem>(value, audioSchema, newAudioItem(media, 0, track));
}

const optionalText: Check = (v) => v === undefined || isText(v);

const mediaSchema: Schema<Omit<Media, 'path' | 'kind'>> = {
  name: isText, duration: isNumber, width: isNumber, height: isNumber, rotation: isNumber, fps: isNumber,
  hasAudio: isFlag, status: oneOf(['processing', 'ready', 'failed']),
  work: optionalText, thumb: optionalText, proxy: optionalText, wave: optionalText, template: optionalText,
};

/**
 * A media record needs a path and a kind, which nothing else can stand in for; the rest is
 * repaired. What is not known about its file (a size, a length) is found again by preparing it,
 * so a repaired record is prepared again.
 */
export function repairMedia(value: Record<string, unknown> & Pick<Media, 'path' | 'kind'>): Repaired<Media> {
  const defaults = {
    name: value.path.slice(value.path.lastIndexOf('/') + 1), duration: 0, width: 0, height: 0, rotation: 0, fps: 30,
    hasAudio: value.kind !== 'image', status: 'processing', work: undefined, thumb: undefined, proxy: undefined,
    wave: undefined, template: undefined,
  } as const;
  const repaired = repairFields<Media>(value, mediaSchema, { ...defaults, id: '', path: value.path, kind: value.kind });
  if (repaired.fields.length === 0) return repaired;
  // Keys left undefined would not survive a save; the derived files are made again.
  const { work: _w, thumb: _t, proxy: _p, wave: _v, ...rest } = repaired.record;
  const template = rest.template === undefined ? {} : { template: rest.template };
  const { template: _template, ...withoutTemplate } = rest;
  return { record: { ...withoutTemplate, ...template, status: 'processing' } as Media, fields: repaired.fields };
}

export const isMediaKind: Check = oneOf(['video', 'image', 'audio']);
