import { beforeEach, describe, expect, it, onTestFinished } from 'vitest';
import { newMainClip, newProject, newTextItem, type Project, type TextItem } from '../model/project';
import { editorStore } from '../model/store';
import { onToasts, type Toast } from '../model/toasts';
import type { ExportJob } from '../export/export-job';
import { movie, media, settings } from '../export/test-projects';
import { estimatedSizeMB } from '../export/size-estimate';
import { piecesAtOnce, runBudget } from '../export/run-schedule';
import { createFakeShell, type FakeShell } from '../bridge/testing/fake-shell';

const { getState, loadProject, setState } = editorStore;

const shell: FakeShell = createFakeShell();
window.__TESSELON__ = shell.bridge;
const { runExports, uploadKitFailedMessage } = await import('./export-runner');

let running: ReturnType<typeof runExports> | null = null;
/** The user's cancel button during the run under test. */
const cancelExport = () => running?.cancel();

const info = { ffmpeg: '/usr/bin/ffmpeg', version: 'ffmpeg version 5.1.9', encoders: ['libx264'], cache: '/work', videos: '/v' };

type Run = { id: string; args: string[]; motion?: { still: string }[] };
type RunScript = (run: Run) => Promise<unknown>;

/** Every file written, as last written, removed ones too. */
let files: Map<string, string>;
/** Work files the host was asked to remove, in order. */
let removed: string[];
/** Folders the export may write into. */
let folders: Set<string>;
/** What FFmpeg and finish_export leave in the export folder. */
let movies: Map<string, string>;
let runs: Run[];
let timeline: string[];
let scripts: RunScript[];
let pendingCancel: ((error: Error) => void) | null;
/** Each running FFmpeg's way to end it as the host's cancel does. */
let cancels: Map<string, (error: Error) => void>;
let toasts: Toast[];
let showing: readonly Toast[] = [];
onToasts((list) => (showing = list));

const progress = (id: string, secs: number, speed = '2.00x') => shell.emit('job-progress', { id, secs, speed });
const tick = () => new Promise((r) => setTimeout(r, 0));

/** FFmpeg that reports progress to the movie's end and finishes well. */
const finishes =
  (seconds: number): RunScript =>
  async ({ id }) => {
    for (let s = 0; s <= seconds; s += seconds / 4) {
      progress(id, s);
      await tick();
    }
    return null;
  };

beforeEach(() => {
  files = new Map();
  removed = [];
  folders = new Set(['/out']);
  movies = new Map();
  runs = [];
  timeline = [];
  scripts = [];
  pendingCancel = null;
  cancels = new Map();
  toasts = [];
  shell.calls.length = 0;
  shell.handle('tools_info', () => info);
  // The paths as given: no links unless a test says so.
  shell.handle('real_paths', ({ paths }) => paths);
  // A disk with room to spare unless a test says otherwise.
  shell.handle('free_space', () => 1e12);
  // A machine of 24 GB with 16 GB free, whose cores are the page's.
  shell.handle('machine_resources', () => ({ available: 16 * 2 ** 30, total: 24 * 2 ** 30, cores: navigator.hardwareConcurrency }));
  shell.handle('write_text', ({ path, text }) => void files.set(String(path), String(text)));
  shell.handle('write_base64', ({ path, data }) => void files.set(String(path), String(data)));
  shell.handle('remove_work_file', ({ path }) => void removed.push(String(path)));
  shell.handle('exists', ({ path }) => folders.has(String(path)) || files.has(String(path)));
  shell.handle('run_ffmpeg', async (args) => {
    const run = args as Run;
    runs.push(run);
    // FFmpeg creates its output at once and writes into it as it goes.
    movies.set(run.args[run.args.length - 1], `movie of ${run.id}`);
    timeline.push(`start ${run.id}`);
    const script = scripts.shift() ?? finishes(10);
    const cancelled = new Promise((_, reject) => {
      pendingCancel = reject;
      cancels.set(run.id, reject);
    });
    try {
      return await Promise.race([script(run), cancelled]);
    } finally {
      pendingCancel = null;
      cancels.delete(run.id);
      timeline.push(`end ${run.id}`);
    }
  });
  shell.handle('cancel_job', ({ id }) => {
    const cancel = cancels.get(String(id));
    if (!cancel) return false;
    cancel(new Error('Cancelled'));
    return true;
  });
  shell.handle('finish_export', ({ part, out, keep }) => {
    if (keep) movies.set(String(out), movies.get(String(part))!);
    movies.delete(String(part));
    return null;
  });
  // Toasts of earlier tests may still be showing: each test sees only its own.
  const earlier = new Set(showing.map((t) => t.id));
  onToasts((list) => (toasts = list.filter((t) => !earlier.has(t.id))));
});

const job = (presetId: string, file: string, patch = {}): ExportJob => ({
  settings: settings(presetId, { width: 320, height: 180, ...patch }),
  label: presetId,
  file,
  state: 'waiting',
  progress: 0,
  speed: '',
});

const text = (start: number, words: string, role: TextItem['role'] = 'title', duration = 4): TextItem => ({
  ...newTextItem(start, words, {}, duration),
  id: `t${start}${role}`,
  role,
});

/** A 10 s movie of titles only, so nothing needs loading from disk. */
const titles = (patch: Partial<Project> = {}): Project =>
  movie({ name: 'Trip', texts: [text(0, 'Welcome', 'title', 10), text(5, 'Beach', 'chapter', 5)], ...patch });

async function run(project: Project, jobs: ExportJob[], uploadKit = true) {
  loadProject(project);
  const lists: ExportJob[][] = [];
  running = runExports({ store: editorStore, jobs, folder: '/out', uploadKit, onJobs: (list) => lists.push(list) });
  await running.done;
  return { lists, last: lists[lists.length - 1] };
}

describe('runExports', () => {
  it('runs two jobs one after another, each with its own graph, titles and encoder', async () => {
    setState({ playing: true });
    const { last } = await run(titles(), [job('yt-1080', '/out/Trip - YouTube.mp4'), job('mp3', '/out/Trip - MP3.mp3')]);
    expect(getState().playing).toBe(false);
    expect(last.map((j) => [j.state, j.progress])).toEqual([['done', 1], ['done', 1]]);
    expect(last.map((j) => j.encoder)).toEqual(['libx264', null]);

    const [mp4, mp3] = runs;
    expect(timeline).toEqual([`start ${mp4.id}`, `end ${mp4.id}`, `start ${mp3.id}`, `end ${mp3.id}`]);
    expect(mp4.id).toMatch(/^export_[0-9a-z]+_0$/);
    expect(mp3.id).toMatch(/^export_[0-9a-z]+_1$/);

    // The graph goes into the work folder under the job's stamp, and FFmpeg reads it from there.
    for (const { id, args } of runs) {
      const graphPath = `/work/graph_${id.slice('export_'.length)}.txt`;
      expect(files.get(graphPath)).toContain('[aout]');
      expect(args).toContain(graphPath);
    }
    // FFmpeg writes beside the output; the file takes the output's name once FFmpeg has ended well.
    expect(mp4.args[mp4.args.length - 1]).toBe(`/out/Trip - YouTube.part-${mp4.id.slice('export_'.length)}.mp4`);
    expect([...movies]).toEqual([['/out/Trip - YouTube.mp4', `movie of ${mp4.id}`], ['/out/Trip - MP3.mp3', `movie of ${mp3.id}`]]);

    // Title pictures for the MP4 only, at the output size; they are the graph's inputs.
    const stamp = mp4.id.slice('export_'.length);
    const pictures = [...files.keys()].filter((p) => p.startsWith('/work/text_'));
    expect(pictures).toEqual([`/work/text_${stamp}_t0title.png`, `/work/text_${stamp}_t5chapter.png`]);
    for (const path of pictures) expect(mp4.args).toContain(`file:${path}`);
    const size = await pngSize(files.get(pictures[0])!);
    expect(size).toEqual([320, 180]);

    expect(files.has('/out/Trip - description.txt')).toBe(true);
    expect(files.has('/out/Trip - thumbnail.jpg')).toBe(true);
    expect(files.has('/out/Trip - captions.srt')).toBe(false);
  });

  it('names title pictures in the work folder whatever a text id holds', async () => {
    const hostile = ['../../../../home/me/Pictures/holiday', '/tmp/x', 'a\u0000b', 'C:\\Users\\me\\x'];
    const project = titles({ texts: hostile.map((id, n) => ({ ...text(n, 'Hi'), id })) });
    const { last } = await run(project, [job('yt-1080', '/out/Trip.mp4')], false);
    expect(last[0].state).toBe('done');
    const pictures = [...files.keys()].filter((p) => !p.startsWith('/work/graph_'));
    expect(pictures).toHaveLength(hostile.length);
    for (const path of pictures) expect(path).toMatch(/^\/work\/text_[0-9a-z]+_0_id-[0-9a-z]+\.png$/);
    for (const path of pictures) expect(runs[0].args).toContain(`file:${path}`);
  });

  it('renders title pictures for a GIF', async () => {
    await run(titles(), [job('gif', '/out/Trip.gif')], false);
    expect([...files.keys()].filter((p) => p.startsWith('/work/text_'))).toHaveLength(2);
  });

  it('shows the last six lines of a failed job and still runs the next one', async () => {
    const lines = Array.from({ length: 8 }, (_, i) => `line ${i + 1}`);
    scripts = [
      async () => {
        throw new Error(lines.join('\n'));
      },
    ];
    const { last } = await run(titles(), [job('yt-1080', '/out/a.mp4'), job('yt-1080', '/out/b.mp4')]);
    expect(last[0]).toMatchObject({ state: 'failed', error: lines.slice(2).join('\n') });
    expect(last[1]).toMatchObject({ state: 'done', progress: 1 });
    expect(runs).toHaveLength(2);
    expect(files.has('/out/Trip - description.txt')).toBe(true);
  });

  it('leaves an earlier file of the output\'s name as it was when a job fails or is cancelled', async () => {
    movies.set('/out/a.mp4', 'good earlier export a');
    movies.set('/out/b.mp4', 'good earlier export b');
    scripts = [
      async () => {
        throw new Error('Conversion failed!');
      },
      async ({ id }) => {
        progress(id, 3);
        await tick();
        cancelExport();
        return new Promise(() => {});
      },
    ];
    const { last } = await run(titles(), [job('yt-1080', '/out/a.mp4'), job('yt-1080', '/out/b.mp4')], false);
    expect(last.map((j) => j.state)).toEqual(['failed', 'cancelled']);
    // Each job's temporary file is removed again; the earlier files stay as they were.
    expect(shell.callsOf('finish_export').map((c) => c.keep)).toEqual([false, false]);
    expect([...movies]).toEqual([['/out/a.mp4', 'good earlier export a'], ['/out/b.mp4', 'good earlier export b']]);
  });

  // FFmpeg's own error output as the host passes it on (its last lines), from real runs.
  const diskFull = [
    'frame=  176 fps= 58 q=29.0 size=    2048kB time=00:00:05.80 bitrate=2891.9kbits/s speed=1.91x',
    'av_interleaved_write_frame(): No space left on device',
    '    Last message repeated 55 times',
    'Error writing trailer of /out/a.part-x_0.mp4: No space left on device',
    'Error closing file /out/a.part-x_0.mp4: No space left on device',
    'Conversion failed!',
  ].join('\n');
  const mb = 1000 * 1000;
  const needs = Math.ceil(estimatedSizeMB(settings('yt-1080', { width: 320, height: 180 }), titles(), 10));
  it.each([
    ['a disk without room for the estimate refuses before FFmpeg runs', [2.4 * mb], null,
      `The disk is full: /out has 2 MB free; this export needs about ${needs} MB.`, 0],
    ['a disk that fills up during the run gives the room left after it', [500 * mb, 3 * mb], diskFull,
      `The disk is full: /out has 3 MB free; this export needs about ${needs} MB.`, 1],
    ['a folder that cannot be written', [500 * mb], '/out/a.part-x_0.mp4: Read-only file system',
      'Tesselon cannot write into /out. Choose another folder in the export settings.', 1],
    ['a file the movie uses that cannot be read keeps FFmpeg\'s words', [500 * mb], '/media/beach.jpg: Permission denied\nConversion failed!',
      '/media/beach.jpg: Permission denied\nConversion failed!', 1],
  ])('%s', async (_name, room: number[], ffmpegError: string | null, message: string, ffmpegRuns: number) => {
    movies.set('/out/a.mp4', 'good earlier export');
    shell.handle('free_space', ({ folder }) => {
      expect(folder).toBe('/out');
      return room.length > 1 ? room.shift() : room[0];
    });
    if (ffmpegError) {
      scripts = [
        async () => {
          throw new Error(ffmpegError);
        },
      ];
    }
    const { last } = await run(titles(), [job('yt-1080', '/out/a.mp4')], false);
    expect(last[0]).toMatchObject({ state: 'failed', error: message });
    expect(runs).toHaveLength(ffmpegRuns);
    expect([...movies]).toEqual([['/out/a.mp4', 'good earlier export']]);
  });

  it('fails a job whose graph cannot be built, with the builder message', async () => {
    const { last } = await run(newProject('Empty'), [job('yt-1080', '/out/a.mp4')]);
    expect(last[0]).toMatchObject({ state: 'failed', error: 'The timeline is empty. Add photos, videos, titles or music first.' });
    expect(runs).toHaveLength(0);
  });

  it('on a cancel during the second of three jobs keeps the first and writes no upload kit', async () => {
    scripts = [
      finishes(10),
      async ({ id }) => {
        progress(id, 3);
        await tick();
        cancelExport();
        return new Promise(() => {}); // FFmpeg keeps running until the host ends it
      },
    ];
    const { last, lists } = await run(titles(), [job('yt-1080', '/out/a.mp4'), job('yt-1080', '/out/b.mp4'), job('mp3', '/out/c.mp3')]);
    expect(last.map((j) => j.state)).toEqual(['done', 'cancelled', 'cancelled']);
    expect(runs).toHaveLength(2);
    expect([...files.keys()].filter((p) => p.startsWith('/out/'))).toEqual([]);
    // The third job went from waiting straight to cancelled.
    expect(lists.map((l) => l[2].state).filter((s, i, all) => s !== all[i - 1])).toEqual(['waiting', 'cancelled']);
  });

  it('stops a job cancelled while its titles are drawn before FFmpeg starts', async () => {
    shell.handle('write_base64', ({ path, data }) => {
      cancelExport();
      files.set(String(path), String(data));
    });
    const { last } = await run(titles(), [job('yt-1080', '/out/a.mp4'), job('mp3', '/out/b.mp3')]);
    expect(last.map((j) => j.state)).toEqual(['cancelled', 'cancelled']);
    expect(runs).toHaveLength(0);
  });

  it('cancels again when the first cancel reached the host before FFmpeg was registered', async () => {
    let first = true;
    shell.handle('cancel_job', () => {
      if (first) {
        first = false;
        return false; // the job was not in the host's table yet
      }
      pendingCancel?.(new Error('Cancelled'));
      return true;
    });
    scripts = [
      async ({ id }) => {
        cancelExport();
        for (let secs = 0; secs < 10; secs++) {
          progress(id, secs);
          await tick();
        }
        return null;
      },
    ];
    const { last } = await run(titles(), [job('yt-1080', '/out/a.mp4')], false);
    expect(last[0].state).toBe('cancelled');
    expect(shell.callsOf('cancel_job')).toHaveLength(2);
  });

  it('holds progress below 1 until the job has ended, even when FFmpeg runs past the movie', async () => {
    scripts = [
      async ({ id }) => {
        for (const secs of [0, 2.5, 10, 12, 30]) {
          progress(id, secs, 'N/A');
          await tick();
        }
        return null;
      },
    ];
    const { lists, last } = await run(titles(), [job('yt-1080', '/out/a.mp4')], false);
    const reported = lists.filter((l) => l[0].state === 'rendering' && l[0].phase === 'encoding').map((l) => l[0].progress);
    expect([...new Set(reported)]).toEqual([0, 0.25, 0.999]);
    expect(lists.every((l) => l[0].progress < 1 || l[0].state === 'done')).toBe(true);
    expect(last[0]).toMatchObject({ state: 'done', progress: 1 });
  });

  it('a card names what it does from the start, while the room on the disk is still being read', async () => {
    const lists: ExportJob[][] = [];
    let shownWhileAsking: ExportJob | undefined;
    shell.handle('free_space', () => {
      shownWhileAsking = lists.at(-1)?.[0];
      return 1e12;
    });
    loadProject(titles());
    running = runExports({ store: editorStore, jobs: [job('yt-1080', '/out/a.mp4')], folder: '/out', uploadKit: false, onJobs: (l) => lists.push(l) });
    await running.done;
    expect(shownWhileAsking).toMatchObject({ state: 'rendering', phase: 'titles' });
  });

  it('never writes over one of the movie\'s own files', async () => {
    const own = media('holiday', 'video', { path: '/out/holiday.mp4', name: 'holiday.mp4', duration: 10 });
    const project = titles({ media: [own] });
    const { last } = await run(project, [job('yt-1080', '/out/holiday.mp4'), job('yt-1080', '/out/new.mp4')], false);
    expect(last[0].state).toBe('failed');
    expect(last[0].error).toContain('holiday.mp4');
    expect(runs).toHaveLength(1);
    expect([...movies.keys()]).toEqual(['/out/new.mp4']);
    // The refused job drew no titles and wrote no graph.
    expect([...files.keys()].filter((p) => /^\/work\/(text|graph)_[0-9a-z]+_0[_.]/.test(p))).toEqual([]);
  });

  it('writes the upload kit named after the project, with chapters, captions and a thumbnail', async () => {
    const project: Project = {
      ...titles({ name: 'My/Movie' }),
      width: 1080,
      height: 1920,
      texts: [text(0.5, 'Start', 'title', 4), text(75, 'Beach', 'chapter', 5), text(1, 'Hello there', 'caption', 2.5)],
    };
    await run(project, [job('mp3', '/out/a.mp3')]);
    expect(files.get('/out/My_Movie - description.txt')).toBe(
      ['My/Movie', '', 'Chapters', '0:00 Start', '1:15 Beach', '', 'Made with Tesselon'].join('\r\n'),
    );
    expect(files.get('/out/My_Movie - captions.srt')).toBe('1\r\n00:00:01,000 --> 00:00:03,500\r\nHello there\r\n');
    expect(await jpegSize(files.get('/out/My_Movie - thumbnail.jpg')!)).toEqual([720, 1280]);
  });

  describe('never writes over a file the movie uses', () => {
    // "/out" is a link to the user's Videos folder: the host resolves it.
    const linked = (path: string) => path.replace(/^\/out\//, '/home/me/Videos/');
    const using = (path: string) => titles({ media: [media('photo', 'image', { name: 'Trip - thumbnail.jpg', path })] });
    const clash = 'This export would overwrite "Trip - thumbnail.jpg", which the movie uses. Choose another folder or file name.';

    it.each([
      ['spelled alike', '/out/Trip - thumbnail.jpg', false],
      ['spelled otherwise', '/out//./Trip - thumbnail.jpg', false],
      ['through a linked folder', '/home/me/Videos/Trip - thumbnail.jpg', true],
    ])('the kit: a photo %s is kept, and the user is told', async (_name, photo, link) => {
      if (link) shell.handle('real_paths', ({ paths }) => (paths as string[]).map(linked));
      const { last } = await run(using(photo), [job('mp3', '/out/Trip - MP3.mp3')]);
      expect(last[0].state).toBe('done');
      expect([...files.keys()].filter((p) => p.startsWith('/out/'))).toEqual([]);
      expect(toasts.map((t) => [t.text, t.kind])).toEqual([[`The video is ready, but the extra upload files were not written. ${clash}`, 'bad']]);
    });

    it('the movie: an output that is a used file through a linked folder fails with the reason', async () => {
      shell.handle('real_paths', ({ paths }) => (paths as string[]).map(linked));
      const project = titles({ media: [media('old', 'video', { name: 'Trip - MP3.mp3', path: '/home/me/Videos/Trip - MP3.mp3' })] });
      const { last } = await run(project, [job('mp3', '/out/Trip - MP3.mp3')], false);
      expect(last[0]).toMatchObject({ state: 'failed', error: 'This export would overwrite "Trip - MP3.mp3", which the movie uses. Choose another folder or file name.' });
      expect(runs).toEqual([]);
    });
  });

  it('writes no kit and tells of no ready video when no movie was made', async () => {
    scripts.push(async () => {
      throw new Error('/out/a.part-x.mp3: File name too long');
    });
    const { last } = await run(titles(), [job('mp3', '/out/a.mp3')]);
    expect(last[0]).toMatchObject({ state: 'failed', error: '/out/a.part-x.mp3: File name too long' });
    expect(last[0].kitFiles).toBeUndefined();
    expect(toasts).toEqual([]);
    expect([...files.keys()].filter((p) => p.startsWith('/out/'))).toEqual([]);
  });

  it('reports a kit failure once, leaves the jobs alone and writes nothing after it', async () => {
    shell.handle('write_text', ({ path, text }) => {
      if (String(path).endsWith('description.txt')) throw new Error('Permission denied (os error 13)');
      files.set(String(path), String(text));
    });
    const { last } = await run(titles(), [job('mp3', '/out/a.mp3')]);
    expect(last[0].state).toBe('done');
    expect(toasts.map((t) => [t.text, t.kind])).toEqual([[uploadKitFailedMessage, 'bad']]);
    expect([...files.keys()].filter((p) => p.startsWith('/out/'))).toEqual([]);
  });
});

describe('runExports before any run', () => {
  const photo = (status: 'processing' | 'ready' | 'failed', id = 'beach') =>
    media(id, 'image', { name: `${id}.jpg`, path: `/media/${id}.jpg`, width: 640, height: 360, status });
  const showing = (...photos: ReturnType<typeof photo>[]) =>
    titles({ media: photos, main: photos.map((m) => ({ ...newMainClip(m, 2), id: `c${m.id}` })) });

  it('waits, saying so, for the files the movie uses to be prepared, then exports them as prepared', async () => {
    loadProject(showing(photo('processing'), photo('ready', 'dune')));
    const lists: ExportJob[][] = [];
    running = runExports({ store: editorStore, jobs: [job('yt-1080', '/out/a.mp4')], folder: '/out', uploadKit: false,
      onJobs: (l) => lists.push(l) });
    await expect.poll(() => lists.at(-1)?.[0].phase).toBe('preparing');
    expect(runs).toEqual([]);
    editorStore.updateMedia('beach', { status: 'ready', work: '/work/beach_work.jpg' });
    await running.done;
    expect(lists.at(-1)![0].state).toBe('done');
    expect(runs[0].args).toContain('file:/work/beach_work.jpg');
  });

  it.each([
    ['one that fails while it waits', [photo('processing'), photo('ready', 'dune')], 'beach.jpg cannot be read: replace or remove it'],
    ['every one that failed, by name', [photo('failed'), photo('failed', 'dune')], 'beach.jpg, dune.jpg cannot be read: replace or remove them'],
  ])('refuses, before any run and writing nothing, a movie with files that cannot be read: %s', async (_name, photos, message) => {
    loadProject(showing(...photos));
    const lists: ExportJob[][] = [];
    running = runExports({ store: editorStore, jobs: [job('yt-1080', '/out/a.mp4')], folder: '/out', uploadKit: true,
      onJobs: (l) => lists.push(l) });
    if (photos[0].status === 'processing') {
      await expect.poll(() => lists.at(-1)?.[0].phase).toBe('preparing');
      editorStore.updateMedia('beach', { status: 'failed' });
    }
    await running.done;
    expect(lists.at(-1)![0]).toMatchObject({ state: 'failed', error: message });
    expect(runs).toEqual([]);
    // Nothing beside the movies either: no upload kit for a run that made no movie.
    expect([...files.keys()]).toEqual([]);
  });

  it('refuses before any run a clip at another speed when this FFmpeg lacks the stretch filter', async () => {
    // The survey is asked once per page life: the build's list is set on the answer it keeps.
    const answer: typeof info & { filters?: string[] } = info;
    answer.filters = ['scale', 'amix'];
    onTestFinished(() => void delete answer.filters);
    const project = showing(photo('ready'));
    loadProject({ ...project, main: project.main.map((clip) => ({ ...clip, speed: 2 })) });
    const lists: ExportJob[][] = [];
    running = runExports({ store: editorStore, jobs: [job('yt-1080', '/out/a.mp4')], folder: '/out', uploadKit: true,
      onJobs: (l) => lists.push(l) });
    await running.done;
    expect(lists.at(-1)![0]).toMatchObject({ state: 'failed' });
    expect(lists.at(-1)![0].error).toMatch(/no "rubberband" filter/);
    expect(runs).toEqual([]);
  });

  it('a cancel while it waits for preparation ends the job cancelled', async () => {
    loadProject(showing(photo('processing')));
    const lists: ExportJob[][] = [];
    running = runExports({ store: editorStore, jobs: [job('yt-1080', '/out/a.mp4')], folder: '/out', uploadKit: true,
      onJobs: (l) => lists.push(l) });
    await expect.poll(() => lists.at(-1)?.[0].phase).toBe('preparing');
    cancelExport();
    await running.done;
    expect(lists.at(-1)![0].state).toBe('cancelled');
    expect(runs).toEqual([]);
  });

  it('says in words that the export folder is missing, before any run', async () => {
    const { last } = await run(titles(), [job('yt-1080', '/gone/a.mp4')]);
    expect(last[0]).toMatchObject({ state: 'failed', error: 'The folder /gone does not exist. Choose another folder in the export settings.' });
    expect(runs).toEqual([]);
    expect([...files.keys()]).toEqual([]);
  });
});

describe('runExports with a movie long enough to render in pieces', () => {
  // Eighteen one-second photo clips joined by cuts: nine pieces of two clips.
  const slideShow = () => {
    const photos = Array.from({ length: 18 }, (_, n) => media(`p${n}`, 'image', { width: 640, height: 360 }));
    return movie({ name: 'Trip', media: photos, main: photos.map((m) => ({ ...newMainClip(m, 1), id: `c${m.id}` })) });
  };
  /** The runs under way at each start, by id. */
  const besideEachStart = () => {
    const going = new Set<string>();
    return timeline.flatMap((event) => {
      const [what, id] = event.split(' ');
      if (what === 'end') going.delete(id);
      else going.add(id);
      return what === 'start' ? [[...going]] : [];
    });
  };

  const output = (r: Run) => r.args[r.args.length - 1];
  const isPicture = (path: string) => /p\d+\.mp4$/.test(path);

  it('frames each photo once, runs the sound beside the pieces, joins them, and keeps only the movie', async () => {
    const { lists, last } = await run(slideShow(), [job('yt-1080', '/out/trip.mp4')], false);
    expect(last[0]).toMatchObject({ state: 'done', progress: 1, encoder: 'libx264' });
    // The sound, the eighteen photos framed and the nine pieces, each once, then the join of all of them.
    const steps = runs.map((r) => r.id.replace(/^export_[0-9a-z]+_0_/, ''));
    expect(steps.slice(0, -1).map(Number).toSorted((x, y) => x - y)).toEqual(Array.from({ length: 28 }, (_, i) => i));
    expect(steps.at(-1)).toBe('join');
    const pictures = runs.filter((r) => isPicture(output(r)));
    const pieces = runs.filter((r) => /s\d+\.mp4$/.test(output(r)));
    expect([pictures.length, pieces.length]).toEqual([18, 9]);
    // Each piece starts once the photos it shows are framed; the host moves them for it.
    for (const piece of pieces) {
      expect(piece.args.filter((a) => isPicture(a))).toEqual([]);
      const read = (piece.motion ?? []).map((m) => m.still);
      expect(read).toHaveLength(2);
      for (const path of read) {
        const framing = pictures.find((r) => output(r) === path)!;
        expect(timeline.indexOf(`end ${framing.id}`)).toBeLessThan(timeline.indexOf(`start ${piece.id}`));
      }
    }
    // As many pieces at once as the machine's cores hold, and photos framed ahead on the cores they leave.
    const budget = runBudget(320, 180, { cores: navigator.hardwareConcurrency, availableMB: 16 * 1024, totalMB: 24 * 1024 });
    const kinds = besideEachStart().map((ids) => ids.map((id) => runs.find((r) => r.id === id)!).map((r) =>
      (isPicture(output(r)) ? 'picture' : pieces.includes(r) ? 'piece' : 'sound')));
    const count = (list: string[], kind: string) => list.filter((k) => k === kind).length;
    expect(Math.max(...kinds.map((k) => count(k, 'piece')))).toBe(piecesAtOnce(budget));
    if (budget.cores > 1 + piecesAtOnce(budget) * budget.costs.piece.cores) {
      expect(kinds.some((k) => count(k, 'piece') === piecesAtOnce(budget) && count(k, 'picture') > 0)).toBe(true);
    }
    const join = runs[runs.length - 1].args;
    const list = files.get(join[join.indexOf('-f') + 5].replace(/^file:/, ''))!;
    expect(list.split('\n').filter(Boolean)).toEqual(pieces.map((r) => `file 'file:${output(r)}'`));
    // One progress for the job, rising from the first piece's frames to the end.
    const progress = lists.filter((l) => l[0].state === 'rendering').map((l) => l[0].progress);
    expect(progress.every((p, i) => i === 0 || p >= progress[i - 1])).toBe(true);
    expect(progress.some((p) => p > 0.1 && p < 0.9)).toBe(true);
    expect([...movies.keys()]).toEqual(['/out/trip.mp4']);
  });

  it('refuses before any run a disk with room for the movie but not for its pieces and the joined movie at once', async () => {
    const exportSettings = settings('yt-1080', { width: 320, height: 180 });
    const movieMB = estimatedSizeMB(exportSettings, slideShow(), 18);
    // The pieces and the movie joined from them, and the eighteen framed photos (raw 320 x 180 frames).
    const needs = Math.ceil(2 * movieMB + (18 * 320 * 180 * 1.5) / 1e6);
    shell.handle('free_space', () => 1.5 * movieMB * 1e6);
    const { last } = await run(slideShow(), [job('yt-1080', '/out/trip.mp4')], false);
    expect(last[0]).toMatchObject({ state: 'failed',
      error: `The disk is full: /out has ${Math.floor(1.5 * movieMB)} MB free; this export needs about ${needs} MB.` });
    expect(runs).toEqual([]);
  });

  it('on a cancel stops every running step, starts no more and removes every temporary file', async () => {
    const hang: RunScript = async ({ id }) => {
      progress(id, 0.5);
      await tick();
      return new Promise(() => {});
    };
    scripts = [hang, async (r) => {
      cancelExport();
      return hang(r);
    }, ...Array.from({ length: 30 }, () => hang)];
    movies.set('/out/trip.mp4', 'good earlier export');
    const { last } = await run(slideShow(), [job('yt-1080', '/out/trip.mp4')], false);
    expect(last[0].state).toBe('cancelled');
    // The sound and the framings under way were cancelled; nothing started after the cancel.
    const cancelled = new Set(shell.callsOf('cancel_job').map((c) => String(c.id)));
    expect(runs.length).toBeGreaterThan(1);
    expect(runs.filter((r) => !cancelled.has(r.id))).toEqual([]);
    expect(timeline.slice(0, runs.length).every((event) => event.startsWith('start'))).toBe(true);
    expect(shell.callsOf('finish_export').every((c) => c.keep === false)).toBe(true);
    expect([...movies]).toEqual([['/out/trip.mp4', 'good earlier export']]);
  });
});

describe('the work folder after an export', () => {
  const photos = Array.from({ length: 6 }, (_, n) => media(`p${n}`, 'image', { width: 640, height: 360 }));
  const inPieces = () => titles({ texts: [text(0, 'Hi', 'title', 1)], media: photos, main: photos.map((m) => ({ ...newMainClip(m, 2), id: `c${m.id}` })) });
  const fails: RunScript = async () => {
    throw new Error('Conversion failed!');
  };
  const cancels: RunScript = async ({ id }) => {
    progress(id, 1);
    await tick();
    cancelExport();
    return new Promise(() => {});
  };
  it.each([
    ['finished in one run', titles, [] as RunScript[], 'done'],
    ['finished in pieces', inPieces, [], 'done'],
    ['failed in one run', titles, [fails], 'failed'],
    ['failed in pieces', inPieces, [finishes(2), fails], 'failed'],
    ['cancelled in pieces', inPieces, [finishes(2), cancels], 'cancelled'],
  ])('holds none of its files once it has %s', async (_name, project, given, state) => {
    scripts = given;
    const { last } = await run(project(), [job('yt-1080', '/out/a.mp4')], false);
    expect(last[0].state).toBe(state);
    const made = [...files.keys()].filter((p) => p.startsWith('/work/'));
    // Its graphs and title pictures, and nothing it did not make.
    expect(made.some((p) => p.endsWith('.png'))).toBe(true);
    expect(made.some((p) => p.endsWith('.txt'))).toBe(true);
    expect(removed.toSorted()).toEqual(made.toSorted());
  });
});

async function imageSize(url: string): Promise<[number, number]> {
  const img = new Image();
  img.src = url;
  await img.decode();
  return [img.naturalWidth, img.naturalHeight];
}
const pngSize = (base64: string) => imageSize(`data:image/png;base64,${base64}`);
const jpegSize = (base64: string) => imageSize(`data:image/jpeg;base64,${base64}`);
