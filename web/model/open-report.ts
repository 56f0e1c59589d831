// What the user is told after opening a project whose records the reader had to repair or leave
// out: counted by kind and reason, so that a file with 100,000 damaged clips still makes one
// short message, and naming the settings that were put back to their defaults.
import type { LeftOutReason, ReadReport, RecordList } from './project-file';

const nouns: Record<RecordList | 'project', [string, string]> = {
  project: ['project setting', 'project settings'],
  media: ['media file', 'media files'],
  main: ['clip', 'clips'],
  texts: ['text', 'texts'],
  overlays: ['picture-in-picture item', 'picture-in-picture items'],
  audio: ['sound', 'sounds'],
};

const reasons: Record<LeftOutReason, string> = {
  'unreadable': 'that could not be read',
  'no-local-file': 'without a file on this computer',
  'repeated-media': 'listed twice',
  'media-missing': 'whose media file is missing',
  'sound-on-main': 'that would show a sound file as a picture',
};

/** How many settings are named before the rest are summed up. */
const namedSettings = 6;

const counted = (count: number, [one, many]: [string, string]) => `${count} ${count === 1 ? one : many}`;

/** Counts of equal keys, in the order first seen. */
function tally<K>(keys: K[]): Map<K, number> {
  const counts = new Map<K, number>();
  for (const key of keys) counts.set(key, (counts.get(key) ?? 0) + 1);
  return counts;
}

/** The message after Open, or null when the file was read as it stands. */
export function openReportText({ repaired, leftOut }: ReadReport): string | null {
  if (repaired.length === 0 && leftOut.length === 0) return null;
  const parts = ['Parts of this project were damaged or made by another version.'];
  if (repaired.length > 0) {
    const records = [...tally(repaired.map((r) => r.list))].map(([list, n]) => counted(n, nouns[list]));
    // `visual.look` is the look: the user knows the setting, not the record it sits in.
    const settings = [...new Set(repaired.flatMap((r) => r.fields.map((f) => f.slice(f.lastIndexOf('.') + 1))))];
    const named = settings.length > namedSettings
      ? `${settings.slice(0, namedSettings).join(', ')} and ${settings.length - namedSettings} more`
      : settings.join(', ');
    parts.push(`Settings that were missing or unknown were put back to their defaults (${named}) in ${records.join(', ')}.`);
  }
  if (leftOut.length > 0) {
    const groups = [...tally(leftOut.map((l) => `${l.list} ${l.reason}`))].map(([key, n]) => {
      const [list, reason] = key.split(' ') as [RecordList, LeftOutReason];
      return `${counted(n, nouns[list])} ${reasons[reason]}`;
    });
    parts.push(`Left out: ${groups.join('; ')}.`);
  }
  parts.push('Check the movie before you export it.');
  return parts.join(' ');
}
