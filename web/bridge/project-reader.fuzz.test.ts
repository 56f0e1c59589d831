// Crafted and damaged project files, made by mutating a full project on a fixed seed: whatever the
// reader accepts must be a project the editor could have made, and neither its numbers nor its
// texts may reach the export graph or a file name as they stand.
import { describe, expect, it } from 'vitest';
import { makeId, isMadeId } from '../model/ids';
import {
  newAudioItem, newMainClip, newOverlayItem, newProject, newTextItem, type Media, type Project,
} from '../model/project';
import { newerProjectMessage, notAProjectMessage, projectToJson, readProjectFile, type ReadReport } from '../model/project-file';
import { isColour } from '../model/colour';
import { fontFamilies } from '../model/catalogues';
import { fakeMedia } from '../model/test-fixtures';
import { projectProblems } from '../model/testing/check-project';
import { buildExportGraph, emptyTimelineMessage } from '../export/export-graph';
import { largestGraphNumber } from '../model/graph-number';
import { settings } from '../export/test-projects';
import { fileStem, mediaUrl, workFilePath } from './paths';
import { conversionArgs, proxyArgs, videoThumbnailArgs, waveformArgs } from '../media/prepare-args';
import { cssString, cssUrl } from '../model/css-string';
import { titleFont } from '../render/draw-text';
import { exportFileName, kitFileNames } from '../export/file-names';

/** A file name of whole text (no lone surrogate) without control characters. */
const cleanName = (name: string) => !/[\u0000-\u001f\u007f-\u009f\u2028\u2029]|\p{Cs}/u.test(name);

/** The FFmpeg inputs of an argument list: each must be a local file read as one. */
const inputsOf = (args: readonly string[]) => args.filter((_, i) => args[i - 1] === '-i');
const localInput = (arg: string) => /^file:\//.test(arg) && !arg.includes('\0');

/** The CSS a string becomes, read back: one string token whose value is the text, or null. */
function readCssString(css: string): string | null {
  const token = /^"((?:[^"\\\n]|\\[0-9a-f]{1,6} ?|\\[^0-9a-f\n])*)"$/.exec(css);
  return token && token[1].replace(/\\([0-9a-f]{1,6}) ?|\\(.)/g, (_, hex, c) => (hex ? String.fromCodePoint(parseInt(hex, 16)) : c));
}

/** Small seeded generator (mulberry32): the same mutants on every run. */
function seeded(seed: number) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { next, pick: <T>(list: readonly T[]): T => list[Math.floor(next() * list.length)] };
}

/** Every text the mutants plant holds this mark, so it can be looked for downstream. */
const mark = 'Qz9';
/** An HLS playlist in a data: URL, naming its pieces on the network. */
const playlist = `data:application/vnd.apple.mpegurl;base64,${btoa(`#EXTM3U\n#EXTINF:2,\nhttp://127.0.0.1:9/${mark}.ts\n`)}#${mark}`;
const hostileTexts = [
  playlist, `data:image/jpeg;base64,AA") , url("http://127.0.0.1:9/${mark}.jpg`, `/work/${mark}_thumb.jpg") url(x`,
  `'${mark}", monospace; src: url(x)`, `<img src=x onerror=alert(1)>${mark}`,
  `../../../../tmp/${mark}holiday`, `/etc/${mark}`, `http://127.0.0.1:9/${mark}.mp4`, `concat:/a|/b${mark}`,
  `subfile:,start,0,end,9,:/etc/${mark}`, `${mark}';[0:v]split[x]`, `${mark}:x=1`, `${mark}\u0000.png`, `C:\\${mark}\\x`, mark,
  `holiday.jpg\ud800${mark}`, `${mark}\n\r\t\u0085\u2028\udfac`,
  // Whole CSS values the web view would fetch, were they to reach a style.
  `url("http://127.0.0.2:9/${mark}")`, `-webkit-image-set(url("http://127.0.0.2:9/${mark}") 1x)`, `#000000; background: url(${mark})`,
];
const extremeNumbers = [
  1e308, -1e308, 1e300, 5e-324, -5e-324, 0, -1, -0.0001, 1e21, 31 * 365 * 86400, 1e9, 2 ** 53, 0.3, 7,
];
const wrongValues = [null, true, '3', [], {}, [1, 2], { id: 'x' }];

function baseProject(): Project {
  const made = (kind: Media['kind'], duration: number, patch: Partial<Media> = {}) =>
    ({ ...fakeMedia(kind, duration, makeId('media')), ...patch });
  const photo = made('image', 0, { work: '/work/p_work.jpg' });
  const video = made('video', 12, { proxy: '/work/v_proxy.mp4' });
  const silent = made('video', 6, { hasAudio: false });
  const song = made('audio', 40);
  return {
    ...newProject('Trip'),
    width: 1920,
    height: 1080,
    media: [photo, video, silent, song],
    main: [
      newMainClip(photo),
      { ...newMainClip(video), in: 1, out: 9, speed: 2, transition: { kind: 'wipeleft', duration: 1 } },
      { ...newMainClip(silent), transition: { kind: 'fade', duration: 0.8 } },
    ],
    texts: [newTextItem(0, 'Hello'), { ...newTextItem(5, 'Beach', { anim: 'slide-left' }), role: 'chapter' }],
    overlays: [newOverlayItem(photo, 2), { ...newOverlayItem(video, 4), volume: 0.8, opacity: 0.5 }],
    audio: [{ ...newAudioItem(song, 0, 'music'), loop: true, duration: 90 }, newAudioItem(video, 3, 'voice')],
  };
}

type Path = (string | number)[];

function leaves(value: unknown, path: Path = [], out: Path[] = []): Path[] {
  if (typeof value !== 'object' || value === null) out.push(path);
  else for (const [key, child] of Object.entries(value)) leaves(child, [...path, Array.isArray(value) ? Number(key) : key], out);
  return out;
}

function at(root: unknown, path: Path): unknown {
  return path.reduce<unknown>((node, key) => (node as Record<string | number, unknown>)?.[key], root);
}

function setAt(root: unknown, path: Path, value: unknown): void {
  const parent = at(root, path.slice(0, -1)) as Record<string | number, unknown> | undefined;
  if (parent && typeof parent === 'object') parent[path[path.length - 1]] = value;
}

const lists = ['media', 'main', 'texts', 'overlays', 'audio'] as const;

/** One to four mutations of one project: extreme numbers, hostile texts, wrong types, copies, deep values. */
function mutant(random: ReturnType<typeof seeded>): Record<string, unknown> {
  const file = JSON.parse(projectToJson(baseProject())) as Record<string, unknown>;
  const times = 1 + Math.floor(random.next() * 4);
  for (let i = 0; i < times; i++) {
    const all = leaves(file);
    const path = random.pick(all);
    const old = at(file, path);
    const list = file[random.pick(lists)];
    const records = Array.isArray(list) ? (list as Record<string, unknown>[]) : [];
    switch (random.pick(['number', 'number', 'number', 'text', 'text', 'wrong', 'delete', 'copy', 'steal', 'span', 'deep'])) {
      case 'number':
        setAt(file, random.pick(all.filter((p) => typeof at(file, p) === 'number')) ?? path, random.pick(extremeNumbers));
        break;
      case 'text':
        setAt(file, random.pick(all.filter((p) => typeof at(file, p) === 'string')) ?? path, random.pick(hostileTexts));
        break;
      case 'wrong':
        setAt(file, path, random.pick(wrongValues));
        break;
      case 'delete':
        if (path.length > 0) delete (at(file, path.slice(0, -1)) as Record<string, unknown>)[path[path.length - 1]];
        break;
      case 'copy':
        // The same record twice, or a media record under another's id.
        if (records.length > 0) records.splice(Math.floor(random.next() * records.length), 0, structuredClone(random.pick(records)));
        break;
      case 'steal': {
        const from = random.pick(lists.flatMap((l) => (Array.isArray(file[l]) ? (file[l] as Record<string, unknown>[]) : [])));
        const to = random.pick(records);
        if (from && to && typeof to === 'object') to[random.pick(['id', 'mediaId'])] = from.id;
        break;
      }
      case 'span': {
        const record = random.pick(records);
        if (record && typeof record === 'object') {
          if ('out' in record) record.out = (record.in as number) - random.pick([0, 1, 1e300]);
          else record[random.pick(['start', 'duration', 'in'])] = random.pick([0, -2, -1e308]);
        }
        break;
      }
      case 'deep': {
        let value: unknown = old ?? 1;
        for (let depth = Math.floor(random.next() * 120); depth > 0; depth--) value = random.next() < 0.5 ? [value] : { v: value };
        setAt(file, random.pick([['extra'], path]), value);
        break;
      }
    }
  }
  return file;
}

/** Every text a mutant holds, anywhere. */
function textsOf(value: unknown): string[] {
  return leaves(value).map((p) => at(value, p)).filter((v): v is string => typeof v === 'string');
}

const exportSettings = [settings('yt-1080'), settings('mp3'), settings('gif')];
const numberInText = /-?\d+(?:\.\d+)?/g;

describe('the project reader against mutated files', () => {
  it('accepts only projects the editor could make, and nothing unsafe gets past it', () => {
    const random = seeded(20261217);
    let accepted = 0;
    for (let n = 0; n < 2000; n++) {
      const file = mutant(random);
      const text = JSON.stringify(file);
      let project: Project;
      let report: ReadReport;
      try {
        ({ project, report } = readProjectFile(text, '/work'));
      } catch (error) {
        expect([notAProjectMessage, newerProjectMessage], text).toContain((error as Error).message);
        continue;
      }
      accepted++;
      expect(projectProblems(project), text).toEqual([]);
      // Every record is kept, repaired where it must be, or told about as left out.
      for (const list of lists) {
        const given = (file[list] ?? []) as unknown[];
        expect(project[list].length + report.leftOut.filter((l) => l.list === list).length, text).toBe(given.length);
      }
      expect(readProjectFile(projectToJson(project), '/work').project, text).toEqual(project);

      // Every FFmpeg input preparation makes for a read project is a local file.
      for (const m of project.media) {
        const jobs = [conversionArgs(m.path, '/work/c.jpg', 5000), videoThumbnailArgs(m.path, 1, '/work/t.jpg'),
          proxyArgs(m.path, 'libx264', '/work/p.mp4', 10), waveformArgs(m.path, '/work/w.png', 10)];
        expect(jobs.flatMap(inputsOf).filter((arg) => !localInput(arg)), text).toEqual([]);
      }
      // No CSS or markup is built from project text: a derived file is one the program made, and
      // what reaches CSS (a thumbnail's address, a font name) is one string token whose value is
      // the text itself.
      for (const m of project.media) {
        for (const derived of [m.work, m.thumb, m.proxy, m.wave].filter((f): f is string => f !== undefined)) {
          expect(derived.startsWith('/work/') || derived.startsWith('data:image/jpeg;base64,'), text).toBe(true);
          expect(derived, text).not.toMatch(/[\s"'()<>\\]/);
        }
        if (m.thumb) expect(readCssString(cssUrl(mediaUrl(m.thumb)).slice(4, -1)), text).toBe(mediaUrl(m.thumb));
      }
      // What reaches a style or a canvas's colour and font is of the program's own form.
      expect(isColour(project.background), text).toBe(true);
      for (const t of project.texts) {
        expect([t.style.color, t.style.outline ?? '#000000', t.style.box ?? '#000000'].every(isColour), text).toBe(true);
        expect(fontFamilies, text).toContain(t.style.font);
        expect(titleFont(t.style, 10), text).toContain(`px ${cssString(t.style.font)}, `);
        expect(readCssString(cssString(t.style.font)), text).toBe(t.style.font);
      }

      // File names in the work folder come from ids of the program's form, or from their safe form.
      const ids = lists.flatMap((l) => project[l].map((r) => r.id));
      expect(ids.filter((id) => !isMadeId(id)), text).toEqual([]);
      const names = textsOf(file).map((planted) => workFilePath('/work', planted, '_thumb.jpg'));
      expect(names.filter((name) => !/^\/work\/[0-9A-Za-z-]+_thumb\.jpg$/.test(name))).toEqual([]);
      // The movie and its upload kit are named after the project.
      const exported = [exportFileName(project.name, 'YouTube 4K', 'mp4'), ...Object.values(kitFileNames(project.name))];
      expect(exported.filter((name) => !cleanName(name)), text).toEqual([]);

      const request = {
        project,
        settings: exportSettings[n % exportSettings.length],
        encoders: ['libx264', 'libmp3lame'],
        out: '/out/movie',
        graphPath: '/work/graph_1.txt',
        textPngs: Object.fromEntries(project.texts.map((t) => [t.id, `/work/text_1_${fileStem(t.id)}.png`])),
      };
      let graph: ReturnType<typeof buildExportGraph>;
      try {
        graph = buildExportGraph(request);
      } catch (error) {
        expect((error as Error).message, text).toBe(emptyTimelineMessage);
        continue;
      }
      // No planted text in the graph; in the arguments only as a local input or the title.
      expect(graph.graph, text).not.toContain(mark);
      const leaked = graph.args.filter((arg, i) =>
        arg.includes(mark) && !(graph.args[i - 1] === '-i' ? arg.startsWith('file:') : arg.startsWith('title=')));
      expect(leaked, text).toEqual([]);
      // The host takes every argument whole: none made from the project's text (its inputs are
      // the media paths, looked at above) holds NUL or half of a character pair.
      expect(graph.args.filter((arg, i) => graph.args[i - 1] !== '-i' && /\u0000|\p{Cs}/u.test(arg)), text).toEqual([]);
      // Every input of the export is a local file.
      expect(inputsOf(graph.args).filter((arg) => !localInput(arg)), text).toEqual([]);
      // Numbers as FFmpeg reads them: never an exponent (which toFixed writes from 1e21 on) or a non-number.
      const named = (arg: string, i: number) => graph.args[i - 1] === '-i' || arg.startsWith('title=') || arg === request.out;
      const numbers = [graph.graph, ...graph.args.filter((arg, i) => !named(arg, i))].join(' ');
      expect(numbers, text).not.toMatch(/Infinity|NaN|\de[+-]\d/);
      const outOfRange = (numbers.match(numberInText) ?? []).filter((found) => !(Math.abs(Number(found)) <= largestGraphNumber));
      expect(outOfRange, text).toEqual([]);
      expect(Number.isFinite(graph.duration) && graph.duration > 0).toBe(true);
    }
    // The mutants must exercise the reader's acceptance, not only its refusals.
    expect(accepted).toBeGreaterThan(1000);
    // Seconds of plain computation; a machine busy with other builds can stretch them many times.
  }, 300_000);
});
