// Exports of movies whose names fill the file system's 255 bytes, through the real program's page,
// host and FFmpeg: 75 CJK characters (225 bytes) and 150 × "é" (300 bytes, cut to fit). The movie
// is rendered in pieces with its photos framed beside it, so every temporary name the export makes
// is as long as it can be. A run that fails is told as a failure, never as a ready video.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ffmpeg, ffprobe } from './fixtures.mjs';
import { startApp } from './harness.mjs';
import { loadIntoPage } from './web-bundle.mjs';

const harnessEntry = '../tests/e2e/page/export-harness.ts';

describe('movies named to the limit of a file name', () => {
  let app;
  let work;
  let outcome;
  const names = ['映'.repeat(75), 'é'.repeat(150)];

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-names-e2e-'));
    const photos = ['testsrc2', 'smptebars'].map((source, i) => {
      const file = path.join(work, `photo${i}.png`);
      ffmpeg('-f', 'lavfi', '-i', `${source}=s=640x360`, '-frames:v', '1', file);
      return file;
    });
    // A "video" that is not one: the run that uses it fails in FFmpeg.
    const broken = path.join(work, 'broken.mp4');
    writeFileSync(broken, Buffer.alloc(4096, 7));
    for (const name of names) mkdirSync(path.join(work, `out-${names.indexOf(name)}`));
    mkdirSync(path.join(work, 'failing'));

    app = await startApp({ timeoutMs: 240000, scriptTimeoutMs: 400000 });
    await loadIntoPage(app, harnessEntry);
    outcome = await app.run(
      `const x = window.__TESSELON_EXPORT__;
       const [photos, broken, names, work] = args;
       const picture = (id, file) => ({ id, path: file, name: id, kind: 'image', duration: 0, width: 640, height: 360,
         rotation: 0, fps: 30, hasAudio: false, status: 'ready' });
       const media = photos.map((file, i) => picture('photo' + i, file));
       // Six one-second photo clips: pieces of two clips, each photo framed once beside the output.
       const main = [0, 1, 0, 1, 0, 1].map((n, i) => ({ ...x.newMainClip(media[n], 1), id: 'c' + i }));
       const settings = { ...x.findPreset('whatsapp'), width: 640, height: 360 };
       const exported = async (name, folder, project) => {
         x.loadProject({ ...x.newProject(name), width: 640, height: 360, ...project });
         const jobs = x.makeJobs({ name }, new Map([['whatsapp', settings]]), folder);
         let last = [];
         const before = x.toasts.length;
         await x.runExports({ jobs, folder, uploadKit: true, onJobs: (list) => { last = list; } }).done;
         return { jobs: last.map((j) => [j.state, j.error ?? '', j.file]), toasts: x.toasts.slice(before).map((t) => t.text) };
       };
       const runs = [];
       for (const [i, name] of names.entries()) runs.push(await exported(name, work + '/out-' + i, { media, main }));
       const plan = x.segmentedExport({ project: x.getState().project, settings, encoders: ['libx264'], out: '/o/m.mp4',
         textPngs: {}, ffmpegVersion: 'ffmpeg version 5.1', partPath: (n) => '/o/m.part-x' + n + '.mp4',
         workPath: (n) => '/w/' + n, cores: 4 });
       const steps = { pieces: plan.pieces.length, pictures: plan.pictures.length };
       const bad = { id: 'broken', path: broken, name: 'broken.mp4', kind: 'video', duration: 2, width: 320, height: 240,
         rotation: 0, fps: 25, hasAudio: false, status: 'ready' };
       const failing = await exported(names[0], work + '/failing', { media: [bad], main: [x.newMainClip(bad)] });
       return { runs, failing, steps };`,
      photos,
      broken,
      names,
      work,
    );
  });

  after(async () => {
    await app?.stop();
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  test('the movie is made in pieces, from photos framed beside it', () => {
    assert.deepEqual(outcome.steps, { pieces: 3, pictures: 6 });
  });

  for (const [i, label] of ['75 CJK characters', '150 × é'].entries()) {
    test(`${label}: the movie and its kit are written, and nothing temporary is left`, () => {
      const { jobs, toasts } = outcome.runs[i];
      assert.deepEqual(jobs.map(([state, error]) => [state, error]), [['done', '']], JSON.stringify(jobs));
      assert.deepEqual(toasts, []);
      const folder = path.join(work, `out-${i}`);
      const files = readdirSync(folder);
      const movie = path.basename(jobs[0][2]);
      assert.ok(Buffer.byteLength(movie) > 240 && Buffer.byteLength(movie) <= 255, movie);
      assert.deepEqual(files.filter((f) => f.endsWith('.mp4')), [movie]);
      // The movie and its kit (a description and a thumbnail: the movie has no captions), nothing else.
      assert.equal(files.length, 3, files.join('\n'));
      assert.ok(files.some((f) => f.endsWith(' - description.txt')), files.join('\n'));
      assert.ok(files.some((f) => f.endsWith(' - thumbnail.jpg')), files.join('\n'));
      const info = ffprobe(path.join(folder, movie));
      assert.ok(Math.abs(Number(info.format.duration) - 6) < 0.15, info.format.duration);
    });
  }

  test('a run that fails is told as a failure: no kit, and no toast that the video is ready', () => {
    const { jobs, toasts } = outcome.failing;
    assert.equal(jobs[0][0], 'failed', JSON.stringify(jobs));
    assert.ok(jobs[0][1].length > 0);
    assert.deepEqual(toasts, []);
    assert.deepEqual(readdirSync(path.join(work, 'failing')), []);
  });
});
