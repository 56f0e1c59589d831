import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, installFakeShell } from '../bridge/testing/fake-shell';
import { soundReport, videoReport } from './testing/probe-reports';
import type { Toast } from '../model/toasts';

function probeAnswer({ path }: Record<string, unknown>): string {
  const p = path as string;
  if (p.includes('broken')) throw new Error(`Could not read this file: ${p}: Invalid data found when processing input`);
  if (p.endsWith('.txt')) return '{"streams":[],"format":{}}';
  return p.endsWith('.mp3') ? soundReport(20) : videoReport(8, !p.includes('silent'));
}
const shell = createFakeShell({
  tools_info: () => ({ ffmpeg: '/usr/bin/ffmpeg', version: '5.1', encoders: ['libx264', 'aac'], cache: '/work', videos: '/v' }),
  probe: probeAnswer,
});
installFakeShell(shell);
const store = (await import('../model/store')).createEditorStore();
const { getState, loadProject, canUndo, undo } = store;
const { newProject } = await import('../model/project');
const { onToasts } = await import('../model/toasts');
const { importFiles, pickMediaFiles } = await import('./media-import');
const { addFiles } = await import('./add-files');
const { preparationQueue } = await import('./preparation');

// Every toast shown, once each, in order.
let toasts: Toast[] = [];
const seen = new Set<number>();
onToasts((list) => list.forEach((t) => !seen.has(t.id) && (seen.add(t.id), toasts.push(t))));

interface Job {
  args: string[];
  finish: (error?: Error) => void;
}
let jobs: Job[] = [];
shell.handle(
  'run_ffmpeg',
  ({ args }) =>
    new Promise((resolve, reject) => {
      jobs.push({ args: args as string[], finish: (error) => (error ? reject(error) : resolve(null)) });
    }),
);
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Lets every queued preparation run to its end, so each test starts with an idle queue. */
async function drainPreparation() {
  while (preparationQueue.running > 0 || jobs.length > 0) {
    jobs.splice(0).forEach((job) => job.finish());
    await settle();
  }
}

beforeEach(async () => {
  await drainPreparation();
  loadProject(newProject());
  jobs = [];
  toasts = [];
});

describe('importFiles', () => {
  it('adds the readable files in one undo step, lists the others, and skips known paths', async () => {
    const first = await importFiles(store, ['/u/a.mp4', '/u/broken.mp4', '/u/notes.txt', '/u/song.mp3']);
    expect(first.added.map((m) => [m.name, m.kind])).toEqual([['a.mp4', 'video'], ['song.mp3', 'audio']]);
    expect(first.failed).toEqual(['broken.mp4', 'notes.txt']);
    expect(getState().project.media).toEqual(first.added);
    const second = await importFiles(store, ['/u/a.mp4', '/u/b.mp4', '/u/b.mp4']);
    // Known paths are skipped silently; a path twice in one call is imported twice.
    expect(second).toMatchObject({ failed: [] });
    expect(second.added.map((m) => m.path)).toEqual(['/u/b.mp4', '/u/b.mp4']);
    undo();
    expect(getState().project.media.map((m) => m.name)).toEqual(['a.mp4', 'song.mp3']);
    undo();
    expect(canUndo()).toBe(false);
    expect(getState().project.media).toEqual([]);
    expect(await importFiles(store, ['/u/broken.mov'])).toEqual({ added: [], failed: ['broken.mov'] });
    // A name that was not valid text arrives with U+FFFD and says why it failed.
    expect(await importFiles(store, ['/u/broken caf\uFFFD.mov'])).toEqual({
      added: [],
      failed: ['broken caf\uFFFD.mov (its name is not valid text: rename the file)'],
    });
    expect(canUndo()).toBe(false);
  });

  it('shows each file as soon as it is probed, and still undoes the whole import in one step', async () => {
    const answers: (() => void)[] = [];
    shell.handle('probe', () => new Promise((resolve) => answers.push(() => resolve(videoReport(8, true)))));
    const running = importFiles(store, ['/u/one.mp4', '/u/two.mp4']);
    await settle();
    answers.shift()!();
    await settle();
    await settle();
    // The second file is still being probed; the first is already in the project and preparing.
    expect(getState().project.media.map((m) => m.name)).toEqual(['one.mp4']);
    expect(preparationQueue.running).toBe(1);
    answers.shift()!();
    await running;
    expect(getState().project.media.map((m) => m.name)).toEqual(['one.mp4', 'two.mp4']);
    undo();
    expect([getState().project.media, canUndo()]).toEqual([[], false]);
    shell.handle('probe', probeAnswer);
  });
});

describe('preparation queue', () => {
  it('prepares five videos two at a time, one job after another per video', async () => {
    await importFiles(store, ['/u/1.mp4', '/u/2.mp4', '/u/3.mp4', '/u/4.mp4', '/u/silent.mp4']);
    const ids = getState().project.media.map((m) => m.id);
    await vi.waitFor(() => expect(jobs).toHaveLength(2));
    const outputOf = (job: Job) => job.args[job.args.length - 1];
    expect(jobs.map(outputOf)).toEqual([`/work/${ids[0]}_thumb.jpg`, `/work/${ids[1]}_thumb.jpg`]);
    let peak = 0;
    // Finish jobs in turn, always the oldest running one, until every video is done.
    while (jobs.length > 0 && (preparationQueue.running > 0 || preparationQueue.waiting > 0)) {
      const running = jobs.splice(0, 1)[0];
      running.finish(outputOf(running).endsWith('_proxy.mp4') && running.args.includes('file:/u/2.mp4') ? new Error('proxy failed') : undefined);
      await settle();
      await settle();
      peak = Math.max(peak, jobs.length);
    }
    expect(peak).toBeLessThanOrEqual(2);
    const media = getState().project.media;
    expect(media.map((m) => m.status)).toEqual(['ready', 'ready', 'ready', 'ready', 'ready']);
    expect(media[0]).toMatchObject({
      thumb: `/work/${ids[0]}_thumb.jpg`, proxy: `/work/${ids[0]}_proxy.mp4`, wave: `/work/${ids[0]}_wave.png`,
    });
    // A failed proxy ends that video's work: ready, without a proxy or waveform.
    expect(media[1].proxy).toBeUndefined();
    expect(media[1].wave).toBeUndefined();
    // No sound, no waveform.
    expect(media[4].wave).toBeUndefined();
    expect(media[4].proxy).toBe(`/work/${ids[4]}_proxy.mp4`);
    // Preparation makes no undo step and leaves the unsaved flag alone.
    undo();
    expect(getState().project.media).toEqual([]);
  });

  it('writes derived files only into the work folder, whatever the media id holds', async () => {
    const { prepareMedia } = await import('./preparation');
    const { fakeMedia } = await import('../model/test-fixtures');
    for (const id of ['../../../home/me/Videos/x', '/tmp/x', 'a\u0000b']) {
      prepareMedia(store, { ...fakeMedia('video', 8, id), path: '/u/a.mp4', status: 'processing' });
    }
    const outputs: string[] = [];
    while (preparationQueue.running > 0 || preparationQueue.waiting > 0 || jobs.length > 0) {
      jobs.splice(0).forEach((job) => (outputs.push(job.args[job.args.length - 1]), job.finish()));
      await settle();
    }
    expect(outputs).toHaveLength(9);
    for (const out of outputs) expect(out).toMatch(/^\/work\/id-[0-9a-z]+_(thumb\.jpg|proxy\.mp4|wave\.png)$/);
  });
});

describe('addFiles', () => {
  /** Runs FFmpeg's jobs as they come (failing those `fails` picks) until `work` has ended. */
  async function finishJobs(work: Promise<void>, fails: (job: Job) => boolean = () => false) {
    let ended = false;
    void work.then(() => (ended = true));
    while (!ended) {
      jobs.splice(0).forEach((job) => job.finish(fails(job) ? new Error('Conversion failed!') : undefined));
      await settle();
    }
  }

  it('reports singular and plural, the failures together, and places when asked', async () => {
    await addFiles(store, { paths: ['/u/one.mp4'] });
    await finishJobs(addFiles(store, { paths: ['/u/song.mp3', '/u/broken.mov', '/u/x.mp4', '/u/broken.png'], place: true }));
    await settle();
    expect(toasts.map((t) => [t.kind, t.text])).toEqual([
      ['ok', 'Added 1 file'],
      ['bad', 'Could not open: broken.mov, broken.png'],
      ['ok', 'Added 2 files'],
    ]);
    const { project } = getState();
    expect(project.main.map((c) => c.mediaId)).toEqual([project.media[2].id]);
    expect(project.audio.map((a) => [a.track, a.mediaId])).toEqual([['music', project.media[1].id]]);
    // One import step plus one for each placed file.
    undo();
    undo();
    expect(getState().project.media).toHaveLength(3);
    undo();
    expect(getState().project.media).toHaveLength(1);
  });

  it('refuses to add a file that failed preparation, with a notice', async () => {
    await finishJobs(addFiles(store, { paths: ['/u/song.mp3'] }));
    const [song] = getState().project.media;
    const { addMediaToTrack } = (await import('../model/commands')).createCommands(store);
    store.updateMedia(song.id, { status: 'failed' });
    addMediaToTrack(song);
    expect(getState().project.audio).toEqual([]);
    expect(toasts.at(-1)).toMatchObject({ kind: 'bad', text: 'song.mp3 cannot be read: replace or remove it' });
  });

  it('asks with the dialog when no paths are given and does nothing when cancelled', async () => {
    const answers: unknown[] = [null, '/u/picked.mp4'];
    shell.handle('plugin:dialog|open', () => answers.shift());
    await addFiles(store);
    expect(getState().project.media).toEqual([]);
    await addFiles(store, { kind: 'audio' });
    expect(getState().project.media.map((m) => m.name)).toEqual(['picked.mp4']);
    const [options] = shell.callsOf('plugin:dialog|open');
    expect(options).toMatchObject({ multiple: true, title: 'Add photos, videos and music' });
    expect((options.filters as { name: string; extensions: string[] }[]).map((f) => [f.name, f.extensions.length])).toEqual([
      ['Photos, videos and audio', 37],
      ['All files', 1],
    ]);
    shell.handle('plugin:dialog|open', () => ['/a.mp4', '/b.mp3']);
    expect(await pickMediaFiles()).toEqual(['/a.mp4', '/b.mp3']);
  });
});
