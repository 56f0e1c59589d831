// Cost of the export graph over the encoder's own cost.
//   node bench/export.mjs [--seconds 30] [--sizes 1080p,4k] [--available-mb N] [--one-run] [--graph-alone] [--framings-alone] [--filter-motion]      (after ./scripts/setup.sh)
// Exports a 30 s slide show of 12-megapixel photos with motion, transitions and music at
// 1920 x 1080 and at 3840 x 2160 through libx264 with the built arguments, then encodes that
// export's own frames again (decoded and piped as raw video) with the same encoder arguments, and
// prints both wall times and their ratio. The export runs as the export runner runs it: the
// picture in pieces, a few FFmpeg runs at once, the sound once, then a stream-copy join (--one-run:
// the whole movie in one FFmpeg run instead). --graph-alone also times the one-run graph into -f null:
// the filters' own cost, without the encoder; --framings-alone frames each photo on its own, one
// after another, before the export, and prints the mean time a photo. The pieces' photos are moved
// by the host through build/bench/run_job, as in the program (--filter-motion: by FFmpeg's motion
// filter, as before the host made their frames). The machine's load is
// printed with the figures: on a shared machine every figure moves with it.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { childrenCpuSeconds, machineMemory } from './processes.mjs';
import { ffmpegPeak, pureEncode, runFigures } from './pure-encode.mjs';
import { hostMotion, runSegmented } from './segmented-run.mjs';
import { ffmpeg, loadWebModules, slideShow, slideShowFiles } from './slide-show.mjs';

const work = mkdtempSync(join(tmpdir(), 'tesselon-bench-'));
const graphAlone = process.argv.includes('--graph-alone');
const oneRun = process.argv.includes('--one-run');
const framingsAlone = process.argv.includes('--framings-alone');
// A shorter slide show for a quick check that the benchmark works.
const secondsAt = process.argv.indexOf('--seconds');
const seconds = secondsAt > 0 ? Number(process.argv[secondsAt + 1]) : 30;
const presets = { '1080p': 'yt-1080', '4k': 'yt-4k' };
const sizesAt = process.argv.indexOf('--sizes');
const sizes = (sizesAt > 0 ? process.argv[sizesAt + 1] : '1080p,4k').split(',');
for (const size of sizes) if (!Object.hasOwn(presets, size)) throw new Error(`--sizes takes ${Object.keys(presets).join(', ')}, not ${size}`);
// As if the machine had only N MB free: what an export costs on a machine short of memory.
const availableAt = process.argv.indexOf('--available-mb');
const memory = availableAt > 0 ? { ...machineMemory(), availableMB: Number(process.argv[availableAt + 1]) } : machineMemory();

const files = slideShowFiles(work, seconds);
const x = await loadWebModules(work, ['export/export-graph', 'export/segmented-export', 'export/run-schedule', 'export/encoders', 'export/test-projects']);

const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');
console.log(`export of a ${seconds} s slide show (photo clips of 12 MP, motion, transitions, music), ${hostMotion ? 'motion written by the host' : "motion by FFmpeg's filter"}, ${new Date().toISOString()}`);
for (const presetId of sizes.map((size) => presets[size])) {
  const settings = x.settings(presetId);
  const graphPath = join(work, `graph-${presetId}.txt`);
  const out = join(work, `${presetId}.mp4`);
  const base = x.request(slideShow(x, files, seconds), { settings, encoders: ['libx264'], out, graphPath, textPngs: {} });
  const built = x.buildExportGraph(base);
  writeFileSync(graphPath, built.graph);
  const plan = oneRun ? null : x.segmentedExport({ ...base, motionSources: hostMotion, partPath: (name) => join(work, `${presetId}.part-b_0${name}.mp4`),
    workPath: (name) => join(work, `${presetId}-${name}`), cores: availableParallelism(), memory });
  if (plan && framingsAlone) {
    for (const step of plan.pictures) writeFileSync(step.graphPath, step.graph);
    const framingLoad = load();
    const took = plan.pictures.map((step) => ffmpeg(step.args));
    console.log(`${built.width} x ${built.height}: framing a photo alone ${(took.reduce((sum, s) => sum + s, 0) / took.length).toFixed(2)} s ` +
      `on average over ${took.length} (load average before ${framingLoad}, after ${load()})`);
  }
  const loadBefore = load();
  const cpuBefore = childrenCpuSeconds();
  const started = performance.now();
  let exportPeak;
  if (plan) {
    exportPeak = (await runSegmented(plan, { order: x.runOrder(plan), runScheduled: x.runScheduled, withEncoderThreads: x.withEncoderThreads })).peak;
  } else {
    exportPeak = await ffmpegPeak(built.args);
  }
  const exportSeconds = (performance.now() - started) / 1000;
  const exported = { seconds: exportSeconds, busyCores: (childrenCpuSeconds() - cpuBefore) / exportSeconds, peak: exportPeak };

  // The export's own output options for its picture: encoder, rate, key frames, pixel format, colour tags.
  const encoderArgs = built.args.slice(built.args.lastIndexOf('-map') + 2, built.args.indexOf('-c:a'));
  const pure = await pureEncode(out, built, encoderArgs, join(work, `pure-${presetId}.mp4`));
  let alone = '';
  if (graphAlone) {
    const inputs = built.args.slice(0, built.args.indexOf(graphPath) + 1);
    alone = `, graph alone to -f null ${ffmpeg([...inputs, '-map', '[vout]', '-map', '[aout]', '-t', String(built.duration), '-f', 'null', '-']).toFixed(1)} s`;
  }
  const form = plan
    ? `${plan.pieces.length} pieces, up to ${x.piecesAtOnce(plan.budget)} at once, encoder threads ${plan.budget.pieceThreads ?? "x264's own"}, budget ${plan.budget.memoryMB} MB`
    : 'one run';
  console.log(`${built.width} x ${built.height} (${form}): export ${runFigures(exported)}; pure encode of its frames ` +
    `${runFigures(pure)}; ratio ${(exportSeconds / pure.seconds).toFixed(2)}${alone} ` +
    `(load average before ${loadBefore}, after ${load()})`);
}
rmSync(work, { recursive: true, force: true });
