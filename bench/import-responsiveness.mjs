#!/usr/bin/env node
// Benchmark: how long the page stops answering while 20 photos of 24 megapixels are added through
// the program's own add-files button and prepared, against the whole import. Three trivial calls
// run all the while: an animation-frame loop (the gap between two frames), a bridge round trip to
// the host (a file-exists call, one after another) and a message the page posts to itself (how
// long its own thread keeps a task waiting, painting apart); the longest wait of each is the
// figure. The program's own FFmpeg run for each of the same photos, started from a shell two at a
// time, gives the cost the import is compared with.
//
//   node bench/import-responsiveness.mjs [--photos 20] [--rounds 2] [--keep-copy FILE]
//
// Each round also lists the five longest frame gaps, when they ended (after the click) and how far
// the import was then, to show which part of it holds the window up. --keep-copy copies the first
// photo's working copy there, to compare the pictures two builds make.
//
// after ./scripts/build.sh; runs the program (build/src/app/tesselon, TESSELON_BIN overrides)
// under Xvfb. The photos are made once with FFmpeg into build/bench-media (BENCH_MEDIA overrides),
// the same files as bench/prepare-media.mjs uses.
import { execFile } from 'node:child_process';
import { copyFile, mkdir, rm } from 'node:fs/promises';
import { existsSync, readdirSync } from 'node:fs';
import { loadavg } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { parseArgs, promisify } from 'node:util';
import { runUnderXvfb } from './under-xvfb.mjs';
import { photoCopyJobs } from './photo-baseline.mjs';
import { ffmpegLine, runTwoAtATime } from './processes.mjs';
import { webDir } from '../tests/e2e/web-bundle.mjs';

await runUnderXvfb();
const { values: options } = parseArgs({
  options: {
    photos: { type: 'string', default: '20' },
    rounds: { type: 'string', default: '2' },
    'keep-copy': { type: 'string' },
  },
});
const photoCount = Number(options.photos);
const rounds = Number(options.rounds);
const root = resolve(webDir, '..');
const mediaDir = process.env.BENCH_MEDIA ?? join(root, 'build', 'bench-media');
const run = promisify(execFile);

async function makePhotos() {
  await mkdir(mediaDir, { recursive: true });
  const photo = join(mediaDir, 'source-photo.jpg');
  // A detailed, noisy 6000 × 4000 picture decodes and encodes like a real 24-megapixel photo.
  if (!existsSync(photo)) {
    await run('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=6000x4000',
      '-vf', 'noise=alls=18:allf=u', '-frames:v', '1', '-q:v', '3', photo]);
  }
  const photos = [];
  for (let i = 1; i <= photoCount; i++) {
    const path = join(mediaDir, `photo-${String(i).padStart(2, '0')}.jpg`);
    if (!existsSync(path)) await copyFile(photo, path);
    photos.push(path);
  }
  return photos;
}

// In the page, before the click: the two watchers, and a check for the end of the import (every
// tile prepared) that notes its time.
const watch = `
  const count = arguments[0];
  const w = (window.__importWatch = { started: performance.now(), frameGap: 0, roundTrip: 0, frames: 0, trips: 0, seconds: 0,
    gaps: [], taskWait: 0 });
  const progress = () => {
    const tiles = [...document.querySelectorAll('[data-media-tile]')];
    return { shown: tiles.length, prepared: tiles.filter((t) => !t.textContent.includes('preparing…')).length };
  };
  let last = performance.now();
  const frame = (now) => {
    const { shown, prepared } = progress();
    w.frameGap = Math.max(w.frameGap, now - last);
    if (now - last > 50) w.gaps.push([Math.round(now - last), Math.round(now - w.started), shown, prepared]);
    last = now;
    w.frames++;
    if (prepared === count) w.seconds = (performance.now() - w.started) / 1000;
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame((now) => { last = now; requestAnimationFrame(frame); });
  // The page's own thread, apart from painting: how late a message posted to itself arrives.
  const channel = new MessageChannel();
  let posted = performance.now();
  channel.port1.onmessage = () => {
    const now = performance.now();
    w.taskWait = Math.max(w.taskWait, now - posted);
    if (!w.seconds) setTimeout(() => { posted = performance.now(); channel.port2.postMessage(0); }, 5);
  };
  channel.port2.postMessage(0);
  (async () => {
    while (!w.seconds) {
      const asked = performance.now();
      await window.__TESSELON__.invoke('exists', { path: '/' });
      w.roundTrip = Math.max(w.roundTrip, performance.now() - asked);
      w.trips++;
      await new Promise((r) => setTimeout(r, 10));
    }
  })();`;


/** The program's own FFmpeg run for each photo (working copy and thumbnail in one), one shell line
 * per photo, run two at a time as the program's queue does; answers the seconds taken. */
async function shellBaseline(paths) {
  const out = join(mediaDir, 'responsiveness-out');
  await rm(out, { recursive: true, force: true });
  await mkdir(out, { recursive: true });
  const jobs = await photoCopyJobs(paths, { width: 6000, height: 4000 }, out);
  return runTwoAtATime(jobs.map(ffmpegLine));
}

/** Copies the working copy of the first photo in the library to `file`; it is in the work folder
 * under the program's throw-away data folder (asking the host for that folder would run its
 * encoder tests again). */
async function keepFirstCopy(app, file) {
  const id = await app.exec(`return document.querySelector('[data-media-tile]').getAttribute('data-media-tile');`);
  const made = readdirSync(app.home.dataHome, { recursive: true }).find((name) => basename(name).startsWith(`${id}_work.`));
  if (!made) throw new Error(`no working copy of ${id} in ${app.home.dataHome}`);
  await copyFile(join(app.home.dataHome, made), file);
}

const photos = await makePhotos();
const { processesOf, startApp } = await import('../tests/e2e/harness.mjs');
const binary = process.env.TESSELON_BIN ?? join(root, 'build', 'src', 'app', 'tesselon');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
console.log(`${photoCount} photos of 6000x4000 (24 MP) added through the program's add-files button and prepared`);
for (let round = 1; round <= rounds; round++) {
  // A fresh program each round: the add-files dialog answers with the photos (scripted answers).
  const app = await startApp({ binary, dialogScript: [photos], timeoutMs: 600000 });
  try {
    await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
    while (!(await app.exec(`return document.querySelector('[data-dialog]') !== null;`))) await sleep(100);
    await app.exec(`document.querySelector('[role="dialog"] button[aria-label="Close"]')?.click();`);
    // The program tests its encoders once at start-up, one FFmpeg run after another; the import
    // starts once none has run for a second, so that it does not share the machine with them.
    let quietSince = Date.now();
    while (Date.now() - quietSince < 1000) {
      if (processesOf(app.home, 'ffmpeg').length > 0) quietSince = Date.now();
      await sleep(50);
    }
    await app.exec(watch, photoCount);
    const found = await app.wd('POST', `/session/${app.session()}/element`,
      { using: 'xpath', value: '//button[normalize-space(.)="＋ Add photos, videos, music"]' });
    await app.wd('POST', `/session/${app.session()}/element/${Object.values(found)[0]}/click`, {});
    let r;
    const giveUp = Date.now() + 15 * 60 * 1000;
    do {
      await sleep(500);
      r = await app.exec('return window.__importWatch;');
      if (Date.now() > giveUp) throw new Error(`the import did not end: ${JSON.stringify(r)}`);
    } while (!r.seconds);
    const load = loadavg().map((l) => l.toFixed(1)).join(' ');
    if (options['keep-copy']) await keepFirstCopy(app, options['keep-copy']);
    const shell = await shellBaseline(photos);
    const shellLoad = loadavg().map((l) => l.toFixed(1)).join(' ');
    console.log(`round ${round}: the same photos' FFmpeg jobs from a shell, two at a time: ${shell.toFixed(1)} s (load ${shellLoad}); ` +
      `the program took ${(r.seconds / shell).toFixed(2)} times that`);
    console.log(`round ${round}: import ${r.seconds.toFixed(1)} s; longest frame gap ${Math.round(r.frameGap)} ms ` +
      `(${r.frames} frames); longest bridge round trip ${Math.round(r.roundTrip)} ms (${r.trips} calls); ` +
      `longest wait of a task on the page's thread ${Math.round(r.taskWait)} ms; load ${load}`);
    const gaps = r.gaps.sort((a, b) => b[0] - a[0]).slice(0, 5).map(([gap, at, shown, prepared]) =>
      `${gap} ms at ${(at / 1000).toFixed(1)} s (${shown} tiles, ${prepared} prepared)`);
    console.log(`round ${round}: longest frame gaps: ${gaps.join(', ') || 'none over 50 ms'}`);
  } finally {
    await app.stop();
  }
}
