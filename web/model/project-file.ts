// The project file: the Project record as compact JSON, `version` 1. Reading checks the shape of
// what it takes in, so a file that parses but holds records of the wrong shape can never reach
// the editor: wrong top-level values refuse the file, malformed records are left out.
import type { Project } from './project';
import { newProject } from './project';

export const notAProjectMessage = 'That file is not a Tesselon project.';
export const projectExtension = 'tesselon';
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
const oneOf = (...values: string[]): Check => (v) => typeof v === 'string' && values.includes(v);
const optional = (check: Check): Check => (v) => v === undefined || check(v);
const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const shaped = (shape: Record<string, Check>): Check => (v) =>
  isRecord(v) && Object.entries(shape).every(([key, check]) => check(v[key]));

const isVisual = shaped({
  rotate: isNumber, straighten: isNumber, flipH: isFlag, flipV: isFlag,
  fit: oneOf('blur', 'fit', 'fill', 'stretch'), zoom: isNumber, panX: isNumber, panY: isNumber,
  look: isText, brightness: isNumber, contrast: isNumber, saturation: isNumber,
  motion: oneOf('none', 'zoom-in', 'zoom-out', 'pan-left', 'pan-right', 'pan-up', 'pan-down'),
  stabilize: isFlag,
});

const isTransition: Check = (v) => v === null || shaped({ kind: isText, duration: isNumber })(v);

const isStyle = shaped({
  font: isText, size: isNumber, weight: isNumber, italic: isFlag, color: isText, outline: textOrNull,
  outlineWidth: isNumber, shadow: isFlag, box: textOrNull, boxOpacity: isNumber,
  align: oneOf('left', 'center', 'right'), x: isNumber, y: isNumber, uppercase: isFlag, spacing: isNumber,
  anim: oneOf('none', 'fade', 'slide-up', 'slide-left', 'slide-right'),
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
  /** How many records were left out because of their shape or a missing media record. */
  dropped: number;
}

/**
 * Reads a project file's text. Throws `notAProjectMessage` unless it is JSON with `version` the
 * number 1, `main` a list and every other known top-level key of the right type. Top-level keys
 * are laid over a new project (missing ones take the defaults, unknown ones are kept); records
 * of the right shape are taken exactly as they are, others are left out, as are items whose media
 * is missing and main clips that would show a sound file.
 */
export function readProjectFile(text: string): ReadProject {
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
  const project = { ...newProject(), ...parsed } as Project;

  let dropped = 0;
  const keep = <T>(items: unknown[], test: (item: unknown) => boolean): T[] => {
    const kept = items.filter(test) as T[];
    dropped += items.length - kept.length;
    return kept.length === items.length ? (items as T[]) : kept;
  };
  const media = keep<Project['media'][number]>(project.media, isMedia);
  const kinds = new Map(media.map((m) => [m.id, m.kind]));
  const usesMedia = (item: unknown) => kinds.has((item as { mediaId: string }).mediaId);
  return {
    project: {
      ...project,
      media,
      main: keep(project.main, (c) => isMainClip(c) && usesMedia(c) && kinds.get((c as { mediaId: string }).mediaId) !== 'audio'),
      texts: keep(project.texts, isTextItem),
      overlays: keep(project.overlays, (o) => isOverlay(o) && usesMedia(o)),
      audio: keep(project.audio, (a) => isAudioItem(a) && usesMedia(a)),
    },
    dropped,
  };
}

/** The autosave file gives no file path, so that the next save asks for a name. */
export function filePathAfterOpening(path: string): string | null {
  return path.endsWith(autosaveFileName) ? null : path;
}

/** Autosave writes only a project that holds something. */
export function worthAutosaving(project: Project): boolean {
  return project.media.length > 0 || project.texts.length > 0;
}
