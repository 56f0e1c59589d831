// Exports in the real program that must not start on files still being prepared, nor leave work
// files behind: photos added and exported at once, a damaged one among them, and then several
// exports that finish or are cancelled, counting the files in the program's work folder.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ffmpeg } from './fixtures.mjs';
import { processesOf, startApp, until } from './harness.mjs';
import { loadIntoPage } from './web-bundle.mjs';

const harnessEntry = '../tests/e2e/page/export-harness.ts';

/** Starts an export of the loaded project in the page; `window.__run` holds it, `window.__jobs` every list it reported. */
const startExport = (app, jobs, folder, uploadKit) =>
  app.run(
    `const x = window.__TESSELON_EXPORT__;
     const [jobs, folder, uploadKit] = args;
     window.__jobs = [];
     window.__run = x.runExports({ jobs: jobs.map(([presetId, file]) => {
       const settings = { ...x.findPreset(presetId) };
       return { settings, label: settings.name, file, state: 'waiting', progress: 0, speed: '' };
     }), folder, uploadKit, onJobs: (list) => window.__jobs.push(list) });
     return null;`,
    jobs,
    folder,
    uploadKit,
  );
const exportEnded = async (app) => app.run('await window.__run.done; return window.__jobs;');

describe('exports of photos still being prepared, and the work folder after exports', () => {
  let app;
  let work;
  let photos;
  let damaged;
  let cache;
  const out = () => path.join(work, 'out');

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-tidy-'));
    mkdirSync(out());
    // Large enough that preparing eight of them, two at a time, takes seconds.
    photos = ['testsrc2', 'mandelbrot', 'smptehdbars', 'rgbtestsrc', 'testsrc', 'cellauto', 'life', 'yuvtestsrc'].map((source, i) => {
      const file = path.join(work, `photo${i}.jpg`);
      ffmpeg('-f', 'lavfi', '-i', `${source}=s=6000x4000`, '-frames:v', '1', '-q:v', '3', file);
      return file;
    });
    // A JPEG cut before its picture data: its header probes, its picture cannot be read.
    damaged = path.join(work, 'damaged.jpg');
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=1600x1200', '-frames:v', '1', damaged);
    const bytes = readFileSync(damaged);
    writeFileSync(damaged, bytes.subarray(0, bytes.indexOf(Buffer.from([0xff, 0xda]))));
    app = await startApp({ timeoutMs: 240000, scriptTimeoutMs: 240000 });
    await loadIntoPage(app, harnessEntry);
    cache = await app.run('return (await window.__TESSELON_EXPORT__.toolsInfo()).cache;');
  });

  after(async () => {
    await app?.stop();
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  test('photos added and exported at once: the export waits for them, then refuses by name the one that cannot be read', async () => {
    const started = Date.now();
    const preparing = await app.run(
      `const x = window.__TESSELON_EXPORT__;
       const [files] = args;
       x.loadProject({ ...x.newProject('At once'), width: 1280, height: 720 });
       await x.importFiles(files);
       const { media } = x.getState().project;
       // Every file on the timeline at once, as "Add all unused" places them.
       x.loadProject({ ...x.getState().project, main: media.map((m) => ({ ...x.newMainClip(m, 2), id: 'c' + m.id })) });
       return media.filter((m) => m.status === 'processing').map((m) => m.name);`,
      [...photos, damaged],
    );
    assert.ok(preparing.includes('damaged.jpg'), `still being prepared when the export starts: ${preparing}`);
    await startExport(app, [['yt-1080', path.join(out(), 'At once.mp4')]], out(), true);
    const lists = await exportEnded(app);
    const last = lists.at(-1);
    assert.deepEqual(last.map((j) => [j.state, j.error]), [['failed', 'damaged.jpg cannot be read: replace or remove it']]);
    assert.ok(lists.some((list) => list[0].phase === 'preparing'), 'the card said it waits for the files');
    // No run started and nothing was written: no movie, no temporary file, no upload kit.
    assert.deepEqual(readdirSync(out()), []);
    console.log(`refused after ${(Date.now() - started) / 1000} s`);
  });

  test('finished and cancelled exports leave the work folder as the prepared photos left it', async () => {
    // The damaged photo leaves the movie; the others are prepared by now.
    const statuses = await app.run(
      `const x = window.__TESSELON_EXPORT__;
       const project = x.getState().project;
       const media = project.media.filter((m) => m.name !== 'damaged.jpg');
       x.loadProject({ ...project, media, main: project.main.filter((c) => media.some((m) => m.id === c.mediaId)),
         texts: [x.newTextItem(0, 'Welcome', {}, 2)] });
       return media.map((m) => m.status);`,
    );
    assert.deepEqual(statuses, Array(8).fill('ready'));
    const before = readdirSync(cache).sort();
    // Each photo keeps its working copy; its thumbnail, read once into the project, is gone.
    assert.deepEqual(before.filter((name) => !name.endsWith('_work.jpg')), [], before.join(' '));
    assert.equal(before.length, 8);

    const runs = [
      // In pieces (eight clips), in one run (sound only), and two cancelled while they encode.
      { jobs: [['yt-1080', path.join(out(), 'Pieces.mp4')], ['mp3', path.join(out(), 'Sound.mp3')]], cancel: false },
      { jobs: [['yt-1080', path.join(out(), 'Stopped.mp4')]], cancel: true },
      { jobs: [['gif', path.join(out(), 'Stopped.gif')]], cancel: true },
      // And again, smaller, to ten exports.
      ...Array.from({ length: 6 }, () => ({ jobs: [['whatsapp', path.join(out(), 'Again.mp4')]], cancel: false })),
    ];
    const memory = () => processesOf(app.home, 'tesselon').map((pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024);
    const memoryBefore = memory();
    for (const { jobs, cancel } of runs) {
      await startExport(app, jobs, out(), false);
      if (cancel) {
        await until(() => app.run('return window.__jobs.at(-1)?.[0] ?? null;'), (job) => job?.phase === 'encoding' || job?.phase === 'framing'
          || job?.phase === 'palette', 'the export is under way', { timeoutMs: 120_000, everyMs: 100 });
        await app.run('window.__run.cancel(); return null;');
      }
      const last = (await exportEnded(app)).at(-1);
      assert.deepEqual(last.map((j) => j.state), jobs.map(() => (cancel ? 'cancelled' : 'done')), JSON.stringify(last));
    }
    const left = readdirSync(cache).sort();
    console.log(`work folder: ${before.length} files before ${runs.flatMap((r) => r.jobs).length} exports, ${left.length} after; host memory ${
      memoryBefore.map(Math.round)} MB before, ${memory().map(Math.round)} MB after`);
    assert.deepEqual(left, before);
    assert.deepEqual(readdirSync(out()).sort(), ['Again.mp4', 'Pieces.mp4', 'Sound.mp3']);
  });
});
