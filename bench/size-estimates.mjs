// The export dialog's size estimate against the files really written: the slide show of
// bench/export.mjs (12-megapixel photos with motion, transitions and music) exported with each
// preset through the program's own export runner in the real program, one preset at a time, and
// per preset the estimate, the file's size (MB of 1000 x 1000 bytes, as the dialog counts them),
// their ratio and the load average when it finished. A shorter movie (--seconds) keeps clips of
// about the same length, so its rate is about the 30 s movie's.
//   node bench/size-estimates.mjs [--seconds 30] [--presets yt-1080,gif]
// after ./scripts/build.sh. Runs the real `tesselon` (build/src/app/tesselon, TESSELON_BIN
// overrides); starts itself under Xvfb.
import { mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { startApp } from '../tests/e2e/harness.mjs';
import { loadIntoPage, webDir } from '../tests/e2e/web-bundle.mjs';
import { loadWebModules, slideShow, slideShowFiles } from './slide-show.mjs';
import { runUnderXvfb } from './under-xvfb.mjs';

await runUnderXvfb();

const { values: options } = parseArgs({
  options: { seconds: { type: 'string', default: '30' }, presets: { type: 'string', default: '' } },
});
const seconds = Number(options.seconds);
const binary = process.env.TESSELON_BIN ?? resolve(webDir, '../build/src/app/tesselon');

// Runs in the page: starts one export job of the loaded project with the preset, as the dialog
// starts it. The run is watched from here in short calls: a long 4K export would outlast one
// WebDriver request.
const startExport = `
  const x = window.__TESSELON_EXPORT__;
  const [presetId, folder] = args;
  const settings = { ...x.findPreset(presetId) };
  const job = { settings, label: presetId, file: x.joinPath(folder, 'Bench ' + presetId + '.' + settings.container),
    state: 'waiting', progress: 0, speed: '' };
  const run = { file: job.file, jobs: [job], finished: false };
  window.__sizeRun = run;
  x.runExports({ jobs: [job], folder, uploadKit: false, onJobs: (list) => { run.jobs = list; } }).done
    .finally(() => { run.finished = true; });`;

// On a loaded machine a WebDriver call now and then fails without a message; the run goes on.
async function watchRun(tries = 5) {
  for (let i = 1; ; i++) {
    try {
      return await app.run('return window.__sizeRun;');
    } catch (error) {
      if (i === tries) throw error;
      await new Promise((r) => setTimeout(r, 3000));
    }
  }
}

async function exportWith(presetId, folder) {
  await app.run(startExport, presetId, folder);
  for (;;) {
    await new Promise((r) => setTimeout(r, 1000));
    const run = await watchRun();
    if (run.finished) return { job: run.jobs[0], file: run.file };
  }
}

const work = mkdtempSync(join(tmpdir(), 'tesselon-bench-sizes-'));
let app;
try {
  const x = await loadWebModules(work, ['export/test-projects', 'export/presets', 'dialogs/export/summary', 'model/timeline']);
  const ids = options.presets ? options.presets.split(',') : x.exportPresets.map((p) => p.presetId);
  const unknown = ids.filter((id) => !x.findPreset(id));
  if (unknown.length) throw new Error(`no such preset: ${unknown.join(', ')}`);
  const project = slideShow(x, slideShowFiles(work, seconds), seconds);
  const length = x.movieLength(project);
  const folder = join(work, 'out');
  mkdirSync(folder);

  app = await startApp({ binary, timeoutMs: 3_600_000, scriptTimeoutMs: 3_600_000 });
  await loadIntoPage(app, '../tests/e2e/page/export-harness.ts');
  await app.run('window.__TESSELON_EXPORT__.loadProject(args[0])', project);

  console.log(`size estimate against the written file, ${length.toFixed(1)} s slide show (${project.main.length} photo clips of 12 MP, ` +
    `motion, transitions, music), ${project.width} x ${project.height}, ${new Date().toISOString()}`);
  console.log(`${'preset'.padEnd(14)} ${'estimate MB'.padStart(12)} ${'real MB'.padStart(9)} ${'ratio'.padStart(6)}  seconds  load`);
  for (const id of ids) {
    const started = performance.now();
    const { job, file } = await exportWith(id, folder);
    const took = (performance.now() - started) / 1000;
    const load = loadavg().map((l) => l.toFixed(1)).join(' ');
    if (job?.state !== 'done') {
      console.log(`${id.padEnd(14)} export ended ${job?.state ?? 'without a job'}: ${job?.error ?? ''}`);
      continue;
    }
    const estimate = x.estimatedSizeMB(x.findPreset(id), project, length);
    const real = statSync(file).size / 1e6;
    rmSync(file);
    console.log(`${id.padEnd(14)} ${estimate.toFixed(2).padStart(12)} ${real.toFixed(2).padStart(9)} ` +
      `${(estimate / real).toFixed(2).padStart(6)} ${took.toFixed(0).padStart(8)}  ${load}`);
  }
} finally {
  await app?.stop();
  rmSync(work, { recursive: true, force: true });
}
