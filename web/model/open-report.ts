// What the user is told after opening a project whose records the reader had to repair or leave
// out: which settings were put back to their defaults, by the words the inspector shows them
// under, in which clips and titles, and what was left out and why. The short form is the toast;
// the whole report can be read again while the project is open. A file with 100,000 damaged clips
// still makes a short toast and a report of bounded length.
import type { LeftOutReason, ReadReport, RecordList, RepairedRecord } from './project-file';

const nouns: Record<RecordList | 'project', [string, string]> = {
  project: ['project setting', 'project settings'],
  media: ['media file', 'media files'],
  main: ['clip', 'clips'],
  texts: ['title', 'titles'],
  overlays: ['picture-in-picture item', 'picture-in-picture items'],
  audio: ['sound', 'sounds'],
};

/** How one record of a list is named beside its position: "clip 2", "title 1". */
const itemNouns: Record<RecordList, string> = {
  media: 'file',
  main: 'clip',
  texts: 'title',
  overlays: 'picture-in-picture',
  audio: 'sound',
};

const reasons: Record<LeftOutReason, string> = {
  'unreadable': 'that could not be read',
  'no-local-file': 'without a file on this computer',
  'unknown-kind': 'of a kind this version of Tesselon does not know',
  'repeated-media': 'listed twice',
  'no-media-id': 'naming no file to show',
  'media-missing': 'whose file is not in the project\'s list of files',
  'sound-on-main': 'that would show a sound file as a picture',
};

// The inspector's words for each setting a file can hold, by list and then for every list.
const inspectorWords: Record<string, string> = {
  'main.in': 'Start in the clip',
  'main.out': 'Length',
  'overlays.in': 'Start in the clip',
  'overlays.duration': 'Length',
  'audio.in': 'Start in the file',
  'audio.duration': 'Length',
  'texts.start': 'Starts at',
  'texts.duration': 'Shows for',
  'texts.style': 'Lettering',
  'texts.style.size': 'Size',
  'overlays.w': 'Size',
  'overlays.x': 'Position',
  'overlays.y': 'Position',
  'overlays.volume': 'Volume',
  'overlays.fade': 'Fade in / out',
  'overlays.opacity': 'See-through',
  'media.name': 'File details',
  start: 'Starts at',
  speed: 'Speed',
  volume: 'Volume',
  mute: 'Mute',
  fadeIn: 'Fade in',
  fadeOut: 'Fade out',
  loop: 'Repeat to fill',
  track: 'Voice or music',
  visual: 'Look and framing',
  rotate: 'Rotate',
  straighten: 'Straighten',
  flipH: 'Flip',
  flipV: 'Flip',
  fit: 'Fit to the frame',
  zoom: 'Zoom in',
  panX: 'Move left / right',
  panY: 'Move up / down',
  look: 'Look',
  brightness: 'Brightness',
  contrast: 'Contrast',
  saturation: 'Colour strength',
  motion: 'Movement',
  stabilize: 'Steady shaky footage',
  transition: 'Transition',
  'transition.kind': 'Transition',
  'transition.duration': 'Transition',
  text: 'Your text',
  role: 'Title, chapter or caption',
  font: 'Font',
  weight: 'Bold',
  italic: 'Italic',
  color: 'Text colour',
  outline: 'Outline colour',
  outlineWidth: 'Outline',
  shadow: 'Soft shadow',
  box: 'Box colour',
  boxOpacity: 'Box strength',
  align: 'Alignment',
  x: 'Position',
  y: 'Position',
  uppercase: 'CAPITALS',
  spacing: 'Letter spacing',
  anim: 'Animation',
  name: 'Movie name',
  width: 'Picture size and shape',
  height: 'Picture size and shape',
  fps: 'Frame rate',
  background: 'Background colour',
  duckMusic: 'Lower music under voices',
  normalize: 'Even out loudness for streaming',
};

/** The inspector's word for a repaired field (`visual.look`, `style.color`, `out`) of a list. */
export function settingWord(list: RecordList | 'project', field: string): string {
  const last = field.slice(field.lastIndexOf('.') + 1);
  if (list === 'media') return inspectorWords['media.name'];
  return inspectorWords[`${list}.${field}`] ?? inspectorWords[field] ?? inspectorWords[last] ?? last;
}

/** "A", "A and B", "A, B and C". */
function inWords(items: string[]): string {
  return items.length <= 1 ? (items[0] ?? '') : `${items.slice(0, -1).join(', ')} and ${items[items.length - 1]}`;
}

const counted = (count: number, [one, many]: [string, string]) => `${count.toLocaleString('en')} ${count === 1 ? one : many}`;

/** Counts of equal keys, in the order first seen. */
function tally<K>(keys: K[]): Map<K, number> {
  const counts = new Map<K, number>();
  for (const key of keys) counts.set(key, (counts.get(key) ?? 0) + 1);
  return counts;
}

/** "Look and Speed in clip 2 “beach.mp4”", or "Movie name in the project's settings". */
function repairLine({ list, fields, position, name }: RepairedRecord): string {
  const words = inWords([...new Set(fields.map((f) => settingWord(list, f)))]);
  if (list === 'project') return `${words} in the movie's settings`;
  const shown = name.trim() ? ` “${name.trim().slice(0, 40)}${name.trim().length > 40 ? '…' : ''}”` : '';
  return `${words} in ${itemNouns[list]} ${position}${shown}`;
}

function leftOutGroups(leftOut: ReadReport['leftOut']): string[] {
  return [...tally(leftOut.map((l) => `${l.list} ${l.reason}`))].map(([key, n]) => {
    const [list, reason] = key.split(' ') as [RecordList, LeftOutReason];
    return `${counted(n, nouns[list])} ${reasons[reason]}`;
  });
}

export interface OpenReport {
  /** The toast: a few records by name, the rest counted. */
  summary: string;
  /** The report to read again: a line per repaired record (at most `reportLines`), then what was left out. */
  lines: string[];
}

/** How many repaired records the toast names before counting the rest. */
const namedInSummary = 3;
/** How many repaired records the full report names before counting the rest. */
export const reportLines = 200;

const opening = 'Parts of this project were damaged or made by another version of Tesselon.';
const closing = 'Check the movie before you export it.';

/** What the user is told after Open, or null when the file was read as it stands. */
export function openReport({ repaired, leftOut }: ReadReport): OpenReport | null {
  if (repaired.length === 0 && leftOut.length === 0) return null;
  const named = (count: number) => {
    const lines = repaired.slice(0, count).map(repairLine);
    const rest = repaired.length - lines.length;
    if (rest > 0) lines.push(`and ${counted(rest, ['more record', 'more records'])}`);
    return lines;
  };
  const summary = [opening];
  const lines: string[] = [];
  if (repaired.length > 0) {
    summary.push(`Put back to their defaults: ${named(namedInSummary).join('; ')}.`);
    lines.push('Settings that were missing or unknown were put back to their defaults:', ...named(reportLines));
  }
  if (leftOut.length > 0) {
    const groups = leftOutGroups(leftOut);
    summary.push(`Left out: ${groups.join('; ')}.`);
    lines.push('Left out:', ...groups);
  }
  summary.push(closing);
  lines.push(closing);
  return { summary: summary.join(' '), lines };
}
