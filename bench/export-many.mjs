// How an export's cost grows with the number of photos: slide shows of 50 and 200 photo clips
// (12-megapixel photos, each clip as a new picture clip is made: blurred fit and a slow zoom,
// joined by short fades) exported at 1920 x 1080 and at 3840 x 2160, printing for each the peak memory of FFmpeg and
// of this program (which builds the graph, as the export runner does), the time to the first
// encoded frame and the whole export's time. The movie is exported as the export runner does it:
// in pieces of a few clips, a few FFmpeg runs at once, then joined; the memory is that of all
// FFmpeg runs at one moment together. The machine's load is printed with the figures.
// FFmpeg is stopped when its memory passes --limit-mb (the machine is shared), and the time it
// took to get there is printed instead.
//   node bench/export-many.mjs [--clips 50,200] [--seconds 1] [--sizes 1080p,4k] [--limit-mb 6000] [--filter-motion]
//   (after ./scripts/setup.sh; --filter-motion: photos moved by FFmpeg's filter, not by the host through build/bench/run_job)
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { childrenCpuSeconds, machineMemory, memoryOf } from './processes.mjs';
import { pureEncode, runFigures } from './pure-encode.mjs';
import { hostMotion, runSegmented } from './segmented-run.mjs';

const { values: options } = parseArgs({
  options: {
    clips: { type: 'string', default: '50,200' },
    seconds: { type: 'string', default: '1' },
    sizes: { type: 'string', default: '1080p,4k' },
    'limit-mb': { type: 'string', default: '6000' },
    // Read by segmented-run.mjs: FFmpeg's motion filter instead of the host's moving photos.
    'filter-motion': { type: 'boolean', default: false },
  },
});
const counts = options.clips.split(',').map(Number);
const clipSeconds = Number(options.seconds);
const presets = { '1080p': 'yt-1080', '4k': 'yt-4k' };
const sizes = options.sizes.split(',').map((size) => {
  if (!Object.hasOwn(presets, size)) throw new Error(`--sizes takes ${Object.keys(presets).join(', ')}, not ${size}`);
  return size;
});
const limit = Number(options['limit-mb']) * 2 ** 20;
const webDir = fileURLToPath(new URL('../web/', import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'tesselon-bench-many-'));

async function loadExport() {
  const require = createRequire(join(webDir, 'package.json'));
  const { build } = await import(pathToFileURL(require.resolve('rolldown')).href);
  const entry = join(work, 'entry.ts');
  const modules = ['export/export-graph', 'export/segmented-export', 'export/run-schedule', 'export/test-projects'];
  writeFileSync(entry, modules.map((m) => `export * from ${JSON.stringify(join(webDir, m))};`).join('\n'));
  await build({ input: entry, output: { file: join(work, 'export.mjs'), format: 'esm' }, logLevel: 'silent' });
  return import(pathToFileURL(join(work, 'export.mjs')).href);
}

function make(args) {
  const run = spawnSync('ffmpeg', ['-hide_banner', '-y', '-loglevel', 'error', ...args], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(run.stderr);
}

/** Runs FFmpeg as the host does (progress on stdout), timing its first frame and its peak memory. */
function exportTimed(args) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const child = spawn('ffmpeg', ['-hide_banner', '-y', '-nostats', '-loglevel', 'error', '-progress', 'pipe:1',
      '-stats_period', '0.1', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let firstFrame = null;
    let peak = 0;
    let errors = '';
    let stopped = null;
    const poll = setInterval(() => {
      peak = Math.max(peak, memoryOf(child.pid, 'VmHWM'));
      if (peak > limit && stopped === null) {
        stopped = (performance.now() - started) / 1000;
        child.kill('SIGKILL');
      }
    }, 50);
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      const frames = [...text.matchAll(/^frame=(\d+)/gm)].map((m) => Number(m[1]));
      if (firstFrame === null && frames.some((f) => f > 0)) firstFrame = (performance.now() - started) / 1000;
    });
    child.stderr.on('data', (text) => { errors += text; });
    child.on('error', reject);
    child.on('exit', (code) => {
      clearInterval(poll);
      if (stopped !== null) resolve({ firstFrame, total: null, peak, stopped });
      else if (code !== 0) reject(new Error(`ffmpeg exited ${code}: ${errors.slice(-2000)}`));
      else resolve({ firstFrame, total: (performance.now() - started) / 1000, peak });
    });
  });
}

const sources = ['testsrc2=s=4032x3024', 'mandelbrot=s=4032x3024', 'gradients=s=3024x4032:nb_colors=5:seed=3',
  'rgbtestsrc=s=4032x3024', 'smptehdbars=s=4032x2268', 'cellauto=s=4032x3024:rule=110'];
const originals = sources.map((source, i) => {
  const path = join(work, `original${i}.jpg`);
  make(['-f', 'lavfi', '-i', source, '-frames:v', '1', '-q:v', '3', path]);
  return { path, size: source.match(/s=(\d+)x(\d+)/).slice(1).map(Number) };
});

const x = await loadExport();
const mb = (bytes) => `${Math.round(bytes / 2 ** 20)} MB`;
console.log(`photo slide shows, ${clipSeconds} s clips with 0.3 s fades, ${hostMotion ? 'motion written by the host' : "motion by FFmpeg's filter"}, ${new Date().toISOString()}`);
for (const size of sizes) for (const count of counts) {
  // Every clip has a photo file of its own, as in a real slide show.
  const media = Array.from({ length: count }, (_, i) => {
    const original = originals[i % originals.length];
    const path = join(work, `photo${i}.jpg`);
    copyFileSync(original.path, path);
    return x.media(`p${i}`, 'image', { path, width: original.size[0], height: original.size[1] });
  });
  const main = media.map((m, i) => x.clip(m, { id: `m${i}`, out: clipSeconds, transition: i ? x.fade(0.3) : null }));
  const graphPath = join(work, `graph-${count}.txt`);
  const base = x.request(x.movie({ name: 'Many', media, main }), {
    settings: x.settings(presets[size]), encoders: ['libx264'], out: join(work, `many-${count}.mp4`), graphPath, textPngs: {},
  });
  const built = x.buildExportGraph(base);
  const plan = x.segmentedExport({ ...base, motionSources: hostMotion, partPath: (name) => join(work, `many-${count}.part-b_0${name}.mp4`),
    workPath: (name) => join(work, `${count}-${name}`), cores: availableParallelism(), memory: machineMemory() });
  const loadBefore = loadavg()[0].toFixed(1);
  const cpuBefore = childrenCpuSeconds();
  let run;
  if (plan) {
    run = await runSegmented(plan, { order: x.runOrder(plan), runScheduled: x.runScheduled, withEncoderThreads: x.withEncoderThreads, limit });
  } else {
    writeFileSync(graphPath, built.graph);
    run = await exportTimed(built.args);
  }
  const program = process.resourceUsage().maxRSS * 1024;
  const finished = run.stopped === null || run.stopped === undefined;
  let comparison = '';
  if (finished) {
    // The export's frames encoded again in one run with the same encoder arguments.
    const exported = { seconds: run.total, busyCores: (childrenCpuSeconds() - cpuBefore) / run.total, peak: run.peak };
    const encoderArgs = built.args.slice(built.args.lastIndexOf('-map') + 2, built.args.indexOf('-c:a'));
    const pure = await pureEncode(base.out, built, encoderArgs, join(work, `pure-${count}.mp4`));
    comparison = `; export ${runFigures(exported)}; pure encode of its frames ${runFigures(pure)}; ratio ${(run.total / pure.seconds).toFixed(2)}`;
  }
  const form = plan ? `${plan.pieces.length} pieces, up to ${x.piecesAtOnce(plan.budget)} at once, encoder threads ${plan.budget.pieceThreads ?? "x264's own"}, budget ${plan.budget.memoryMB} MB` : 'one run';
  console.log(`${size} ${String(count).padStart(3)} photo clips (${built.duration.toFixed(1)} s, ${form}): peak memory FFmpeg ${mb(run.peak)} + ` +
    `program ${mb(program)} = ${mb(run.peak + program)}, first frame after ${run.firstFrame === null ? '(none)' : `${run.firstFrame.toFixed(1)} s`}, ` +
    (finished ? `whole export ${run.total.toFixed(1)} s` : `stopped after ${run.stopped.toFixed(1)} s over the ${options['limit-mb']} MB limit`) +
    `${comparison} (load ${loadBefore} before, ${loadavg()[0].toFixed(1)} after)`);
}
rmSync(work, { recursive: true, force: true });
