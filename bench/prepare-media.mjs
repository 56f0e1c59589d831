#!/usr/bin/env node
// Benchmark: importing and preparing 20 photos of 24 megapixels and 5 one-minute 1080p videos,
// against the same FFmpeg preparation commands run directly from a shell, two at a time.
//
//   node bench/prepare-media.mjs [--photos 20] [--videos 5] [--seconds 60] [--rounds 3] [--skip-program]
//
// after ./scripts/build.sh. The program half runs the real `tesselon` (build/src/app/tesselon,
// TESSELON_BIN overrides) under Xvfb through the end-to-end harness, and times the page's own
// importFiles until every record is prepared (photos as in the program: the host's FFmpeg makes
// each working copy and thumbnail); bench/import-responsiveness.mjs times photos through the
// program's add-files button and watches the window meanwhile. Fixtures are made once with FFmpeg
// and kept in build/bench-media (BENCH_MEDIA overrides).
import { execFile } from 'node:child_process';
import { runUnderXvfb } from './under-xvfb.mjs';
import { ffmpegLine, runTwoAtATime } from './processes.mjs';
import { mkdir, rm, stat, copyFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { parseArgs } from 'node:util';
import { importModule, loadIntoPage, webDir } from '../tests/e2e/web-bundle.mjs';
import { photoCopyJobs } from './photo-baseline.mjs';

const run = promisify(execFile);

if (!process.argv.includes('--skip-program')) await runUnderXvfb();
const { values: options } = parseArgs({
  options: {
    photos: { type: 'string', default: '20' },
    videos: { type: 'string', default: '5' },
    seconds: { type: 'string', default: '60' },
    rounds: { type: 'string', default: '3' },
    'skip-program': { type: 'boolean', default: false },
  },
});
const photoCount = Number(options.photos);
const videoCount = Number(options.videos);
const videoSeconds = Number(options.seconds);
const rounds = Number(options.rounds);
const root = resolve(webDir, '..');
const mediaDir = process.env.BENCH_MEDIA ?? join(root, 'build', 'bench-media');

const ffmpeg = (args) => run('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args], { maxBuffer: 1 << 24 });

async function makeFixtures() {
  await mkdir(mediaDir, { recursive: true });
  const photo = join(mediaDir, 'source-photo.jpg');
  const video = join(mediaDir, `source-video-${videoSeconds}s.mp4`);
  // A detailed, noisy 6000 × 4000 picture decodes and encodes like a real 24-megapixel photo.
  if (!existsSync(photo)) {
    await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=size=6000x4000', '-vf', 'noise=alls=18:allf=u', '-frames:v', '1',
      '-q:v', '3', photo]);
  }
  // 1080p at 30 fps with sound, at a phone-like bit rate.
  if (!existsSync(video)) {
    await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=size=1920x1080:rate=30', '-f', 'lavfi', '-i', 'sine=f=330',
      '-t', String(videoSeconds), '-vf', 'noise=alls=8:allf=t', '-c:v', 'libx264', '-preset', 'veryfast',
      '-b:v', '16M', '-c:a', 'aac', '-b:a', '192k', video]);
  }
  const photos = [];
  const videos = [];
  for (let i = 1; i <= photoCount; i++) {
    const path = join(mediaDir, `photo-${String(i).padStart(2, '0')}.jpg`);
    if (!existsSync(path)) await copyFile(photo, path);
    photos.push(path);
  }
  for (let i = 1; i <= videoCount; i++) {
    const path = join(mediaDir, `video-${i}-${videoSeconds}s.mp4`);
    if (!existsSync(path)) await copyFile(video, path);
    videos.push(path);
  }
  return { photos, videos };
}


/** The FFmpeg commands of preparation, one shell line per media file (its jobs run in turn). */
async function baselineJobs({ photos, videos }, outDir) {
  const prep = await importModule('media/prepare-args.ts');
  const lines = (await photoCopyJobs(photos, { width: 6000, height: 4000 }, outDir)).map(ffmpegLine);
  videos.forEach((path, i) => {
    const id = `v${i}`;
    lines.push([
      prep.videoThumbnailArgs(path, prep.thumbnailTime(videoSeconds), join(outDir, `${id}_thumb.jpg`)),
      prep.proxyArgs(path, 'libx264', join(outDir, `${id}_proxy.mp4`)),
      prep.waveformArgs(path, join(outDir, `${id}_wave.png`)),
    ].map(ffmpegLine).join(' && '));
  });
  return lines;
}

const fixtures = await makeFixtures();
const size = async (paths) => (await Promise.all(paths.map((p) => stat(p)))).reduce((sum, s) => sum + s.size, 0);
console.log(`media: ${photoCount} photos of 6000x4000 (${((await size(fixtures.photos)) / 1e6).toFixed(0)} MB), ` +
  `${videoCount} videos of ${videoSeconds} s 1080p (${((await size(fixtures.videos)) / 1e6).toFixed(0)} MB)`);

/** Imports and prepares the files in the running program; answers the seconds taken. */
async function timeInProgram(app, paths) {
  const result = await app.run(
    `const h = window.__tesselonHarness;
     h.loadProject(h.newProject());
     const started = performance.now();
     const { failed } = await h.importFiles(args[0]);
     await h.preparationIdle(5);
     const media = h.getState().project.media;
     return { seconds: (performance.now() - started) / 1000, failed,
              notReady: media.filter((m) => m.status !== 'ready').map((m) => m.name) };`,
    paths,
  );
  if (result.failed.length || result.notReady.length) {
    throw new Error(`not prepared: ${[...result.failed, ...result.notReady].join(', ')}`);
  }
  return result.seconds;
}

async function startProgram() {
  const { startApp } = await import('../tests/e2e/harness.mjs');
  const binary = process.env.TESSELON_BIN ?? join(root, 'build', 'src', 'app', 'tesselon');
  const longest = 30 * 60 * 1000;
  // A whole import may take minutes: lift WebDriver's 30 s limit on one script.
  const app = await startApp({ binary, timeoutMs: longest, scriptTimeoutMs: longest });
  await loadIntoPage(app, 'media/testing/page-harness.ts');
  // The program asks for its tools once at start-up; an import never waits for that survey.
  await app.run('await window.__tesselonHarness.toolsInfo();');
  return app;
}

const outDir = join(mediaDir, 'baseline-out');
await rm(outDir, { recursive: true, force: true });
await mkdir(outDir, { recursive: true });
const jobs = await baselineJobs(fixtures, outDir);
const app = options['skip-program'] ? undefined : await startProgram();
const rows = { shell: { photos: [], videos: [] }, program: { photos: [], videos: [] } };
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');
const line = (label, photos, videos) =>
  `${label}: photos ${photos.toFixed(1)} s, videos ${videos.toFixed(1)} s, total ${(photos + videos).toFixed(1)} s (load ${load()})`;
try {
  // Rounds alternate between the two so that a busy machine weighs on both alike.
  for (let round = 1; round <= rounds; round++) {
    const shellPhotos = await runTwoAtATime(jobs.slice(0, photoCount));
    const shellVideos = await runTwoAtATime(jobs.slice(photoCount));
    rows.shell.photos.push(shellPhotos);
    rows.shell.videos.push(shellVideos);
    console.log(line(`round ${round}, FFmpeg from a shell, two at a time`, shellPhotos, shellVideos));
    if (!app) continue;
    const programPhotos = await timeInProgram(app, fixtures.photos);
    const programVideos = await timeInProgram(app, fixtures.videos);
    rows.program.photos.push(programPhotos);
    rows.program.videos.push(programVideos);
    console.log(line(`round ${round}, Tesselon import and preparation`, programPhotos, programVideos));
  }
} finally {
  await app?.stop();
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
console.log(line('median, FFmpeg from a shell, two at a time', median(rows.shell.photos), median(rows.shell.videos)));
if (app) console.log(line('median, Tesselon import and preparation', median(rows.program.photos), median(rows.program.videos)));
