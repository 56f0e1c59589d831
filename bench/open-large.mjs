#!/usr/bin/env node
// Benchmark: a project of many main clips (10,000 by default, photos already prepared) opened in
// the program through the welcome dialog's Open button, its timeline scrolled from start to end,
// and its export planned as the program plans a long export (in pieces), with the load average
// beside each figure.
//
//   node bench/open-large.mjs [--clips 10000] [--steps 20]
//
// after ./scripts/build.sh. Runs the real `tesselon` (build/src/app/tesselon, TESSELON_BIN
// overrides) through the end-to-end harness; the export plan is the interface's own
// `segmentedExport`, bundled and run in Node.
import { execFile } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs, promisify } from 'node:util';
import { importModule, webDir } from '../tests/e2e/web-bundle.mjs';
import { runUnderXvfb } from './under-xvfb.mjs';

await runUnderXvfb('1600x1000x24');

const { values: options } = parseArgs({
  options: { clips: { type: 'string', default: '10000' }, steps: { type: 'string', default: '20' } },
});
const clips = Number(options.clips);
const steps = Number(options.steps);
const root = resolve(webDir, '..');
const binary = process.env.TESSELON_BIN ?? join(root, 'build', 'src', 'app', 'tesselon');
const load = () => `load ${loadavg()[0].toFixed(1)}`;
const photos = 20;

const dir = mkdtempSync(join(tmpdir(), 'tesselon-open-large-'));
const photo = join(dir, 'photo.jpg');
await promisify(execFile)('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=640x360',
  '-frames:v', '1', photo]);

const { newMainClip, newProject } = await importModule('model/project.ts');

/** The project: `photos` prepared photos (working copies in the work folder), shown by turns in `clips` clips. */
function largeProject(work) {
  const media = Array.from({ length: photos }, (_, i) => {
    const id = `mediabench${String(i).padStart(3, '0')}`;
    copyFileSync(photo, join(work, `${id}_work.jpg`));
    return { id, path: photo, name: `photo ${i + 1}.jpg`, kind: 'image', duration: 0, width: 640, height: 360, rotation: 0, fps: 30,
      hasAudio: false, status: 'ready', work: join(work, `${id}_work.jpg`) };
  });
  const main = Array.from({ length: clips }, (_, i) => ({
    ...newMainClip(media[i % photos]), id: `m${i.toString(36).padStart(6, '0')}`,
    transition: i % 3 === 1 ? { kind: 'fade', duration: 0.5 } : null,
  }));
  return { ...newProject('Many clips'), width: 1920, height: 1080, media, main };
}

const projectFile = join(dir, 'many.tesselon');
const { startApp, until, waitForElement } = await import('../tests/e2e/harness.mjs');
const app = await startApp({ binary, dialogScript: [projectFile], timeoutMs: 600_000, scriptTimeoutMs: 600_000 });
try {
  await app.setWindowRect({ x: 0, y: 0, width: 1400, height: 920 });
  const work = join(app.home.dataHome, 'com.halvenmark.tesselon', 'work');
  mkdirSync(work, { recursive: true });
  const project = largeProject(work);
  writeFileSync(projectFile, JSON.stringify(project));
  console.log(`Open, scroll and export plan of ${clips} main clips of ${photos} photos (1400 x 920 window, Xvfb), ${load()}`);

  const button = await waitForElement(app, `//button[contains(normalize-space(.), 'Open a saved project')]`);
  const started = Date.now();
  await app.wd('POST', `/session/${app.session()}/element/${button}/click`, {});
  await until(() => app.exec(`return !!document.querySelector('header')?.textContent.includes('Many clips') &&
    !!document.querySelector('[data-track="main"] [data-block]');`), (shown) => shown, 'the opened project', { timeoutMs: 600_000 });
  console.log(`  Open to the timeline shown: ${Date.now() - started} ms (${load()})`);

  const scroll = await app.run(`
    const area = document.querySelector('[data-testid="timeline-scroll"]');
    const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const times = [];
    for (let i = 1; i <= args[0]; i++) {
      const t = performance.now();
      area.scrollLeft = (area.scrollWidth - area.clientWidth) * i / args[0];
      await frame();
      times.push(performance.now() - t);
    }
    return { times, blocks: document.querySelectorAll('[data-block]').length, width: area.scrollWidth };`, steps);
  const sorted = [...scroll.times].sort((x, y) => x - y);
  console.log(`  scrolled across ${scroll.width} px in ${steps} jumps: median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
    `slowest ${sorted.at(-1).toFixed(1)} ms to the next painted frame; ${scroll.blocks} blocks drawn (${load()})`);

  const { segmentedExport } = await importModule('export/segmented-export.ts');
  const { settings } = await importModule('export/test-projects.ts');
  const planStarted = performance.now();
  const plan = segmentedExport({ project, settings: settings('yt-1080'), encoders: ['libx264'], out: join(dir, 'out.mp4'), textPngs: {},
    partPath: (name) => join(dir, name), workPath: (name) => join(work, name), cores: availableParallelism() });
  console.log(`  export plan (1080p, in pieces, in Node): ${(performance.now() - planStarted).toFixed(0)} ms for ` +
    `${plan.pieces.length} pieces and ${plan.pictures.length} framed photos (${load()})`);
} finally {
  await app.stop();
  rmSync(dir, { recursive: true, force: true });
}
