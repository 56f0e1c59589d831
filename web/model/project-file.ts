// The project file: the Project record as compact JSON, `version` 1. Reading checks the shape of
// what it takes in, so a file that parses but holds records of the wrong shape can never reach
// the editor: wrong top-level values refuse the file, a record's damaged values are repaired to
// their defaults. A file is outside input besides: what it holds is repaired into a project the
// editor could have made (ids of the program's own form, each once; numbers in range), or refused.
import type { Media, Project, TextItem } from './project';
import { newProject } from './project';
import { isColour } from './colour';
import { isMediaKind, isRecord, repairAudio, repairMainClip, repairMedia, repairOverlay, repairText, type Check, type Repaired } from './record-repair';
import { projectFields } from './record-fields';
import { isMadeId, makeId } from './ids';
import { isLocalPath, isThumbnailDataUrl, isWorkFile, workFileEndings } from './local-files';
import {
  audioInRange, mainClipInRange, mediaInRange, overlayInRange, projectSettingsInRange, textInRange,
} from './record-ranges';

export const notAProjectMessage = 'That file is not a Tesselon project.';
export const newerProjectMessage =
  'This project was made by a newer version of Tesselon, which saves things this version cannot read. Open it with that version, or update Tesselon.';

/** The version of the file this program writes; a file of a higher one comes from a newer program. */
export const projectFileVersion = 1;
export const autosaveFileName = 'autosave.tesselon';

const projectKeyOrder = Object.keys(newProject()) as (keyof Project)[];

/** The project as compact JSON with its keys in the record's order (unset keys left out). */
export function projectToJson(project: Project): string {
  const ordered: Record<string, unknown> = {};
  for (const key of projectKeyOrder) ordered[key] = project[key];
  // Top-level keys a file brought along are kept, after the known ones.
  for (const [key, value] of Object.entries(project)) if (!(key in ordered)) ordered[key] = value;
  return JSON.stringify(ordered);
}

// ---- shapes -------------------------------------------------------------------------------

const isText = (v: unknown) => typeof v === 'string';
const recordLists = ['media', 'main', 'texts', 'overlays', 'audio'] as const;

/** Top-level values that, of the wrong kind, mean the file is not a project; `background` is repaired instead. */
const topLevel: [string, Check][] = [
  ...Object.entries(projectFields).filter(([key]) => key !== 'background').map(([key, f]): [string, Check] => [key, f.holds]),
  ...recordLists.map((key): [string, Check] => [key, Array.isArray]),
];

export type RecordList = (typeof recordLists)[number];

/** Why a record was left out. */
export type LeftOutReason =
  | 'unreadable' // not a record at all
  | 'no-local-file' // a media record without an absolute local path
  | 'unknown-kind' // a media record of a kind this version does not know
  | 'repeated-media' // a later media record of an id already read
  | 'no-media-id' // an item that names no media record
  | 'media-missing' // an item whose media record is not in the file
  | 'sound-on-main'; // a main clip that would show a sound file

/** A record that kept its place with values repaired to their defaults. */
export interface RepairedRecord {
  list: RecordList | 'project';
  fields: string[];
  /** Where it is in its list, from 1 (0 for the project's own settings), and the name the user knows it by. */
  position: number;
  name: string;
}

export interface ReadReport {
  repaired: RepairedRecord[];
  leftOut: { list: RecordList; reason: LeftOutReason }[];
}

export interface ReadProject {
  project: Project;
  /** How many records were left out (`report.leftOut.length`). */
  dropped: number;
  report: ReadReport;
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
 * number 1, `main` a list, every other known top-level key but `background` of the right type and
 * no value nested deeper than `deepestNesting`. Top-level keys are laid over a new project
 * (missing ones take the defaults, unknown ones are kept). Every record that can be used is kept:
 * a value missing, of the wrong type or unknown to this version is repaired to what a new record
 * gets (record-repair.ts). Left out are only what cannot stand: a list entry that is not a record,
 * a media record without an absolute local path or a kind, a later media record of an id already
 * read, items whose media is missing and main clips that would show a sound file. Ids not of the
 * program's form, and item ids already used, are replaced by fresh ones (with every reference to
 * them), numbers are held to the ranges the editor works in, and derived files that are not the
 * work folder's (`workFolder`, the host's `cache`) are dropped so that preparation makes them
 * again. The report says what was repaired and what was left out.
 */
export function readProjectFile(text: string, workFolder: string): ReadProject {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(notAProjectMessage);
  }
  if (isRecord(parsed) && typeof parsed.version === 'number' && parsed.version > projectFileVersion && Array.isArray(parsed.main)) {
    throw new Error(newerProjectMessage);
  }
  if (!isRecord(parsed) || parsed.version !== projectFileVersion || !Array.isArray(parsed.main)) throw new Error(notAProjectMessage);
  for (const [key, check] of topLevel) {
    if (key in parsed && !check(parsed[key])) throw new Error(notAProjectMessage);
  }
  if (nestsTooDeep(parsed, deepestNesting)) throw new Error(notAProjectMessage);
  const project = { ...newProject(), ...parsed } as Project;

  const report: ReadReport = { repaired: [], leftOut: [] };
  const leaveOut = (list: RecordList, reason: LeftOutReason) => {
    report.leftOut.push({ list, reason });
    return false;
  };
  const noteRepairs = <T>(list: RecordList | 'project', { record, fields }: Repaired<T>, position = 0, name = ''): T => {
    if (fields.length > 0) report.repaired.push({ list, fields, position, name });
    return record;
  };
  // The background reaches the preview's style and the export's colour source: a colour of the
  // program's own form, or the default. Any other text (a url() the web view would fetch) is not kept.
  const background = noteRepairs('project', isColour(project.background)
    ? { record: project.background, fields: [] } : { record: newProject().background, fields: ['background'] });

  // findMedia answers the first record of an id, so that is the one kept; a media id not of our
  // form is replaced, and the items that use it follow.
  const renamed = new Map<string, string>();
  const media: Media[] = [];
  for (const m of project.media) {
    if (!isRecord(m)) leaveOut('media', 'unreadable');
    else if (!isText(m.path) || !isLocalPath(m.path as string)) leaveOut('media', 'no-local-file');
    else if (!isMediaKind(m.kind)) leaveOut('media', 'unknown-kind');
    else if (isText(m.id) && renamed.has(m.id as string)) leaveOut('media', 'repeated-media');
    else {
      const named = isText(m.name) && m.name ? (m.name as string) : (m.path as string).slice((m.path as string).lastIndexOf('/') + 1);
      const repaired = noteRepairs('media', repairMedia(m as Record<string, unknown> & Pick<Media, 'path' | 'kind'>), media.length + 1, named);
      const id = isMadeId(m.id) ? m.id : makeId('media');
      if (isText(m.id)) renamed.set(m.id as string, id);
      media.push(withOwnDerivedFiles(mediaInRange({ ...repaired, id }), workFolder));
    }
  }
  const byId = new Map(media.map((m) => [m.id, m]));
  const mediaIdOf = (item: Record<string, unknown>) => (isText(item.mediaId) ? renamed.get(item.mediaId as string) : undefined);
  /** The item's record and media when both can be used, else left out with the reason. */
  const usable = (list: RecordList, item: unknown): [Record<string, unknown>, Media] | undefined => {
    if (!isRecord(item)) return void leaveOut(list, 'unreadable');
    if (item.mediaId === undefined || item.mediaId === null || item.mediaId === '') return void leaveOut(list, 'no-media-id');
    const mediaId = mediaIdOf(item);
    const found = mediaId === undefined ? undefined : byId.get(mediaId);
    if (!found) return void leaveOut(list, 'media-missing');
    if (list === 'main' && found.kind === 'audio') return void leaveOut(list, 'sound-on-main');
    return [{ ...item, mediaId }, found];
  };
  const records = (list: RecordList, items: unknown[]) =>
    items.filter((item) => isRecord(item) || leaveOut(list, 'unreadable')) as Record<string, unknown>[];
  const keepId = idKeeper();
  /** The usable items of a list, each read with its media and its place among them (from 1). */
  const withItems = <T extends { id: string }>(list: RecordList, items: unknown[], prefix: string,
    read: (record: Record<string, unknown>, media: Media, position: number) => T): T[] => {
    const kept: T[] = [];
    for (const item of items) {
      const found = usable(list, item);
      if (found) kept.push(keepId(read(...found, kept.length + 1), prefix));
    }
    return kept;
  };

  return {
    project: {
      ...project,
      ...projectSettingsInRange(project),
      background,
      media,
      main: withItems('main', project.main, 'm', (c, m, at) => mainClipInRange(noteRepairs('main', repairMainClip(c, m), at, m.name), m)),
      texts: records('texts', project.texts).map((t, i) =>
        keepId(textInRange(withoutInPoint(noteRepairs('texts', repairText(t), i + 1, isText(t.text) ? (t.text as string) : ''))), 't')),
      overlays: withItems('overlays', project.overlays, 'o', (o, m, at) => overlayInRange(noteRepairs('overlays', repairOverlay(o, m), at, m.name))),
      audio: withItems('audio', project.audio, 'a', (a, m, at) => audioInRange(noteRepairs('audio', repairAudio(a, m), at, m.name))),
    },
    dropped: report.leftOut.length,
    report,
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
