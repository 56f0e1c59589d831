// The project file: the Project record as compact JSON, `version` 1. Reading checks the shape of
// what it takes in, so a file that parses but holds records of the wrong shape can never reach
// the editor: wrong top-level values refuse the file, malformed records are left out. A file is
// outside input besides: what it holds is repaired into a project the editor could have made
// (ids of the program's own form, each once; numbers in range), or refused.
import type { AudioItem, MainClip, Media, OverlayItem, Project, TextItem } from './project';
import { newProject } from './project';
import { fitModes, motions, textAnimations } from './catalogues';
import { isMadeId, makeId } from './ids';
import { isLocalPath, isThumbnailDataUrl, isWorkFile, workFileEndings } from './local-files';
import {
  audioInRange, mainClipInRange, mediaInRange, overlayInRange, projectSettingsInRange, textInRange,
} from './record-ranges';

export const notAProjectMessage = 'That file is not a Tesselon project.';
export const autosaveFileName = 'autosave.tesselon';

const projectKeyOrder = [
  'version', 'name', 'width', 'height', 'fps', 'background', 'duckMusic', 'normalize',
  'media', 'main', 'texts', 'overlays', 'audio',
] as const;

/** The project as compact JSON with its keys in the record's order (unset keys left out). */
export function projectToJson(project: Project): string {
  const ordered: Record<string, unknown> = {};
  for (const key of projectKeyOrder) ordered[key] = project[key];
  // Top-level keys a file brought along are kept, after the known ones.
  for (const [key, value] of Object.entries(project)) if (!(key in ordered)) ordered[key] = value;
  return JSON.stringify(ordered);
}

// ---- shapes -------------------------------------------------------------------------------

type Check = (value: unknown) => boolean;

const isText: Check = (v) => typeof v === 'string';
const isNumber: Check = (v) => typeof v === 'number' && Number.isFinite(v);
const isPositive: Check = (v) => isNumber(v) && (v as number) > 0;
const isFlag: Check = (v) => typeof v === 'boolean';
const textOrNull: Check = (v) => v === null || isText(v);
const oneOf = (...values: readonly string[]): Check => (v) => typeof v === 'string' && values.includes(v);
const optional = (check: Check): Check => (v) => v === undefined || check(v);
const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const shaped = (shape: Record<string, Check>): Check => (v) =>
  isRecord(v) && Object.entries(shape).every(([key, check]) => check(v[key]));

const isVisual = shaped({
  rotate: isNumber, straighten: isNumber, flipH: isFlag, flipV: isFlag,
  fit: oneOf(...fitModes), zoom: isNumber, panX: isNumber, panY: isNumber,
  look: isText, brightness: isNumber, contrast: isNumber, saturation: isNumber,
  motion: oneOf(...motions),
  stabilize: isFlag,
});

const isTransition: Check = (v) => v === null || shaped({ kind: isText, duration: isNumber })(v);

const isStyle = shaped({
  font: isText, size: isNumber, weight: isNumber, italic: isFlag, color: isText, outline: textOrNull,
  outlineWidth: isNumber, shadow: isFlag, box: textOrNull, boxOpacity: isNumber,
  align: oneOf('left', 'center', 'right'), x: isNumber, y: isNumber, uppercase: isFlag, spacing: isNumber,
  anim: oneOf(...textAnimations),
});

const isMedia = shaped({
  id: isText, path: isText, name: isText, kind: oneOf('video', 'image', 'audio'), duration: isNumber,
  width: isNumber, height: isNumber, rotation: isNumber, fps: isNumber, hasAudio: isFlag,
  status: oneOf('processing', 'ready', 'failed'),
  work: optional(isText), thumb: optional(isText), proxy: optional(isText), wave: optional(isText),
  template: optional(isText),
});

const isMainClip = shaped({
  id: isText, mediaId: isText, in: isNumber, out: isNumber, speed: isPositive, volume: isNumber, mute: isFlag,
  fadeIn: isNumber, fadeOut: isNumber, visual: isVisual, transition: isTransition,
});

const isTextItem = shaped({
  id: isText, start: isNumber, duration: isNumber, text: isText, role: oneOf('title', 'chapter', 'caption'),
  style: isStyle,
});

const isOverlay = shaped({
  id: isText, mediaId: isText, start: isNumber, in: isNumber, duration: isNumber, x: isNumber, y: isNumber,
  w: isNumber, opacity: isNumber, fade: isNumber, volume: isNumber,
});

const isAudioItem = shaped({
  id: isText, mediaId: isText, track: oneOf('voice', 'music'), start: isNumber, in: isNumber, duration: isNumber,
  volume: isNumber, fadeIn: isNumber, fadeOut: isNumber, loop: isFlag,
});

const topLevel: Record<string, Check> = {
  name: isText, width: isPositive, height: isPositive, fps: isPositive, background: isText,
  duckMusic: isFlag, normalize: isFlag,
  media: Array.isArray, main: Array.isArray, texts: Array.isArray, overlays: Array.isArray, audio: Array.isArray,
};

export interface ReadProject {
  project: Project;
  /** How many records were left out because of their shape, a missing media record or a repeated media id. */
  dropped: number;
}

/**
 * How deep values may nest. The records need five levels; an unknown value nested thousands deep
 * would open, and then every save would fail with a stack overflow in JSON.stringify.
 */
export const deepestNesting = 64;

/** Whether a parsed JSON value nests deeper than the limit; walks without recursion. */
function nestsTooDeep(value: unknown, limit: number): boolean {
  const pending: [unknown, number][] = [[value, 1]];
  while (pending.length > 0) {
    const [item, depth] = pending.pop()!;
    if (typeof item !== 'object' || item === null) continue;
    if (depth > limit) return true;
    for (const child of Object.values(item)) pending.push([child, depth + 1]);
  }
  return false;
}

/**
 * Ids as the program makes them, each once across the four item lists: an id of another form
 * (it names files in the work folder) or one seen before gets a fresh id of the list's prefix.
 */
function idKeeper() {
  const seen = new Set<string>();
  return <T extends { id: string }>(item: T, prefix: string): T => {
    const id = isMadeId(item.id) && !seen.has(item.id) ? item.id : makeId(prefix);
    seen.add(id);
    return id === item.id ? item : { ...item, id };
  };
}

const { pngWork, jpegWork, thumb, proxy, wave } = workFileEndings;

/** Whether each derived field the record holds is a file preparation makes for its kind. */
function derivedFilesOurOwn(m: Media, workFolder: string): boolean {
  const file = (path: string | undefined, endings: readonly string[]) => path === undefined || isWorkFile(path, workFolder, endings);
  const none = (value: string | undefined) => value === undefined;
  if (m.kind === 'image') {
    return file(m.work, [pngWork, jpegWork]) && (none(m.thumb) || isThumbnailDataUrl(m.thumb!)) && none(m.proxy) && none(m.wave);
  }
  const videoOnly = m.kind === 'video' ? file : none;
  return none(m.work) && videoOnly(m.thumb, [thumb]) && videoOnly(m.proxy, [proxy]) && file(m.wave, [wave]);
}

/**
 * A media record whose derived files are not all ones preparation made in this work folder (a URL
 * the web view would fetch, a file elsewhere, a file of another kind) loses them all and is
 * prepared again after opening; the rest stay as they are.
 */
function withOwnDerivedFiles(m: Media, workFolder: string): Media {
  if (derivedFilesOurOwn(m, workFolder)) return m;
  const { work: _work, thumb: _thumb, proxy: _proxy, wave: _wave, ...rest } = m;
  return { ...rest, status: 'processing' };
}

/**
 * Reads a project file's text. Throws `notAProjectMessage` unless it is JSON with `version` the
 * number 1, `main` a list, every other known top-level key of the right type and no value nested
 * deeper than `deepestNesting`. Top-level keys are laid over a new project (missing ones take the
 * defaults, unknown ones are kept). Records of the wrong shape are left out, as are media records
 * whose path is not an absolute local path, items whose media is missing, main clips that would
 * show a sound file and later media records of an id already read. The rest is taken as it is,
 * except that ids not of the program's form, and item ids already used, are replaced by fresh ones
 * (with every reference to them), numbers are held to the ranges the editor works in, and derived
 * files that are not the work folder's (`workFolder`, the host's `cache`) are dropped so that
 * preparation makes them again.
 */
export function readProjectFile(text: string, workFolder: string): ReadProject {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(notAProjectMessage);
  }
  if (!isRecord(parsed) || parsed.version !== 1 || !Array.isArray(parsed.main)) throw new Error(notAProjectMessage);
  for (const [key, check] of Object.entries(topLevel)) {
    if (key in parsed && !check(parsed[key])) throw new Error(notAProjectMessage);
  }
  if (nestsTooDeep(parsed, deepestNesting)) throw new Error(notAProjectMessage);
  const project = { ...newProject(), ...parsed } as Project;

  let dropped = 0;
  const keep = <T>(items: unknown[], test: (item: unknown) => boolean): T[] => {
    const kept = items.filter(test) as T[];
    dropped += items.length - kept.length;
    return kept;
  };

  // findMedia answers the first record of an id, so that is the one kept; a media id not of our
  // form is replaced, and the items that use it follow.
  const renamed = new Map<string, string>();
  const media: Media[] = [];
  for (const m of keep<Media>(project.media, (m) => isMedia(m) && isLocalPath((m as Media).path))) {
    if (renamed.has(m.id)) {
      dropped++;
      continue;
    }
    renamed.set(m.id, isMadeId(m.id) ? m.id : makeId('media'));
    media.push(withOwnDerivedFiles(mediaInRange({ ...m, id: renamed.get(m.id)! }), workFolder));
  }
  const byId = new Map(media.map((m) => [m.id, m]));
  const pointed = <T extends { mediaId: string }>(item: T): T => {
    const mediaId = renamed.get(item.mediaId);
    return mediaId === undefined || mediaId === item.mediaId ? item : { ...item, mediaId };
  };
  const mediaOf = (item: unknown) => byId.get(pointed(item as { mediaId: string }).mediaId);
  const keepId = idKeeper();

  return {
    project: {
      ...project,
      ...projectSettingsInRange(project),
      media,
      main: keep<MainClip>(project.main, (c) => isMainClip(c) && !!mediaOf(c) && mediaOf(c)!.kind !== 'audio')
        .map((c) => keepId(mainClipInRange(pointed(c), mediaOf(c)!), 'm')),
      texts: keep<TextItem>(project.texts, isTextItem).map((t) => keepId(textInRange(withoutInPoint(t)), 't')),
      overlays: keep<OverlayItem>(project.overlays, (o) => isOverlay(o) && !!mediaOf(o))
        .map((o) => keepId(overlayInRange(pointed(o)), 'o')),
      audio: keep<AudioItem>(project.audio, (a) => isAudioItem(a) && !!mediaOf(a))
        .map((a) => keepId(audioInRange(pointed(a)), 'a')),
    },
    dropped,
  };
}

/** Texts have no in point; one brought by a file would make the record one no command makes. */
function withoutInPoint(text: TextItem): TextItem {
  if (!('in' in text)) return text;
  const { in: _in, ...rest } = text as TextItem & { in: unknown };
  return rest;
}

/** The autosave file gives no file path, so that the next save asks for a name. */
export function filePathAfterOpening(path: string): string | null {
  return path.endsWith(autosaveFileName) ? null : path;
}

/** Autosave writes only a project that holds something. */
export function worthAutosaving(project: Project): boolean {
  return project.media.length > 0 || project.texts.length > 0;
}
