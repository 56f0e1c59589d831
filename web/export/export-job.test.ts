import { describe, expect, it } from 'vitest';
import {
  errorMessage,
  exportPartPath,
  lastErrorLines,
  outputClashMessage,
  patchJob,
  progressFraction,
  unreadableMediaMessage,
  type ExportJob,
} from './export-job';
import { exportFileName } from './file-names';

const job = (label: string): ExportJob =>
  ({ settings: {} as ExportJob['settings'], label, file: `/v/${label}.mp4`, state: 'waiting', progress: 0, speed: '' });

describe('patchJob', () => {
  it('replaces only the named job and keeps order, length and the other records', () => {
    const jobs = [job('a'), job('b'), job('c')];
    const next = patchJob(jobs, 1, { state: 'rendering' });
    expect(next).not.toBe(jobs);
    expect(next.map((j) => j.label)).toEqual(['a', 'b', 'c']);
    expect(next[0]).toBe(jobs[0]);
    expect(next[2]).toBe(jobs[2]);
    expect(next[1]).toEqual({ ...jobs[1], state: 'rendering' });
    expect(jobs[1].state).toBe('waiting');
  });
});

describe('progressFraction', () => {
  it.each([
    [5, 10, 0.5],
    [10, 10, 0.999],
    [14, 10, 0.999],
    [-1, 10, 0],
    [3, 0, 0],
    [Number.NaN, 10, 0],
  ])('%f s of %f gives %f', (secs, duration, fraction) => {
    expect(progressFraction(secs, duration)).toBe(fraction);
  });
});

describe('lastErrorLines', () => {
  it.each([
    ['one line', 'No such file', 'No such file'],
    ['exactly six', '1\n2\n3\n4\n5\n6', '1\n2\n3\n4\n5\n6'],
    ['the last six of eight', '1\n2\n3\n4\n5\n6\n7\n8', '3\n4\n5\n6\n7\n8'],
  ])('%s', (_name, message, shown) => {
    expect(lastErrorLines(message)).toBe(shown);
  });
});

describe('errorMessage', () => {
  it.each([
    ['an Error', new Error('boom'), 'boom'],
    ['plain text', 'Cancelled', 'Cancelled'],
    ['a record with a message', { message: 'denied' }, 'denied'],
  ])('%s', (_name, error, message) => {
    expect(errorMessage(error)).toBe(message);
  });
});

describe('outputClashMessage', () => {
  const project = { media: [{ name: 'holiday.mp4', path: '/home/me/Videos/holiday.mp4' }] } as never;
  it.each([
    ['the same path', '/home/me/Videos/holiday.mp4', true],
    ['the same file spelled differently', '/home/me//Videos/./holiday.mp4', true],
    ['another file', '/home/me/Videos/My movie - YouTube 4K.mp4', false],
    ['a name that differs only in case', '/home/me/Videos/Holiday.mp4', false],
  ])('%s', (_name, output, clashes) => {
    const message = outputClashMessage(project, output);
    if (clashes) expect(message).toContain('holiday.mp4');
    else expect(message).toBeNull();
  });
});

describe('exportPartPath', () => {
  it.each([
    ['/out/My movie.mp4', '/out/My movie.part-lq3x9_0.mp4'],
    ['/out/a.b/Trip.v2.webm', '/out/a.b/Trip.v2.part-lq3x9_0.webm'],
    ['C:\\Videos\\Trip.mov', 'C:\\Videos\\Trip.part-lq3x9_0.mov'],
  ])('%s', (output, part) => {
    expect(exportPartPath(output, 'lq3x9_0')).toBe(part);
  });

  // Names of 255 bytes, as exportFileName makes them for long movie names: every temporary name
  // fits, keeps whole characters and starts with the output's own name.
  it.each([
    ['75 CJK characters', exportFileName('映'.repeat(75), 'Full HD', 'mp4')],
    ['150 × é', exportFileName('é'.repeat(150), 'Full HD', 'mp4')],
    ['emoji pairs', exportFileName('🎬'.repeat(70), '4K', 'mkv')],
    ['ASCII', exportFileName('a'.repeat(300), 'WebM', 'webm')],
  ])('a long name: %s', (_name, fileName) => {
    const output = `/home/me/Videos/${fileName}`;
    const dot = fileName.lastIndexOf('.');
    for (const stamp of ['mj1x2k3l_12', 'mj1x2k3l_12p15', 'mj1x2k3l_0s124', 'mj1x2k3l_3a']) {
      const part = exportPartPath(output, stamp);
      const name = part.slice('/home/me/Videos/'.length);
      expect(new TextEncoder().encode(name).length).toBeLessThanOrEqual(255);
      expect(name.endsWith(`.part-${stamp}${fileName.slice(dot)}`)).toBe(true);
      const kept = name.slice(0, name.lastIndexOf('.part-'));
      expect(fileName.startsWith(kept) && kept.length > 0).toBe(true);
      expect(/\p{Cs}/u.test(kept.replace(/[\uD800-\uDBFF][\uDC00-\uDFFF]/g, ''))).toBe(false);
    }
  });
});

describe('unreadableMediaMessage', () => {
  const media = (id: string, name: string, status: string) => ({ id, name, status });
  const project = (main: string[], overlays: string[], audio: string[]) =>
    ({
      media: [media('a', 'beach.jpg', 'ready'), media('b', 'cut.jpg', 'failed'), media('c', 'song.mp3', 'failed')],
      main: main.map((mediaId) => ({ mediaId })),
      overlays: overlays.map((mediaId) => ({ mediaId })),
      audio: audio.map((mediaId) => ({ mediaId })),
    }) as never;
  it.each([
    ['an unreadable file only in the library', project(['a'], [], []), null],
    ['an unreadable photo on the main track', project(['a', 'b'], [], []), 'cut.jpg cannot be read: replace or remove it'],
    ['an unreadable photo as picture-in-picture', project(['a'], ['b'], []), 'cut.jpg cannot be read: replace or remove it'],
    ['an unreadable sound', project(['a'], [], ['c']), 'song.mp3 cannot be read: replace or remove it'],
  ])('%s', (_name, given, message) => {
    expect(unreadableMediaMessage(given)).toBe(message);
  });
});
