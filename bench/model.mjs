// Memory of the undo history and speed of the timeline arithmetic on a large project.
//   node bench/model.mjs        (after ./scripts/setup.sh; restarts itself with --expose-gc)
// Prints: the heap held by 200 undo steps of single-clip edits on a 1,000-clip project against the
// heap of one copy of that project, the time of layoutMain and movieLength on it, and the time
// the project reader takes to read a saved project of 10,000 clips (checks and repairs included).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

if (typeof globalThis.gc !== 'function') {
  const run = spawnSync(process.execPath, ['--expose-gc', fileURLToPath(import.meta.url)], { stdio: 'inherit' });
  process.exit(run.status ?? 1);
}

const webDir = fileURLToPath(new URL('../web/', import.meta.url));
const clipCount = 1000;
const undoSteps = 200;

// The model is TypeScript: bundle it with the toolchain's own bundler into a throw-away module.
async function loadModel() {
  const require = createRequire(join(webDir, 'package.json'));
  const { build } = await import(pathToFileURL(require.resolve('rolldown')).href);
  const dir = mkdtempSync(join(tmpdir(), 'tesselon-bench-'));
  const entry = join(dir, 'entry.ts');
  const source = ['project', 'project-file', 'store', 'timeline', 'test-fixtures'].map((m) => `export * from ${JSON.stringify(join(webDir, 'model', m))};`).join('\n');
  writeFileSync(entry, source);
  await build({ input: entry, output: { file: join(dir, 'model.mjs'), format: 'esm' }, logLevel: 'silent' });
  const model = await import(pathToFileURL(join(dir, 'model.mjs')).href);
  rmSync(dir, { recursive: true, force: true });
  return model;
}

function heapUsed() {
  for (let i = 0; i < 4; i++) globalThis.gc();
  return process.memoryUsage().heapUsed;
}

function largeProject(m, clips = clipCount) {
  const media = Array.from({ length: clips }, (_, i) =>
    m.fakeMedia(i % 3 === 0 ? 'image' : 'video', 5 + (i % 7), `media${String(i).padStart(10, '0')}`),
  );
  const main = media.map((file, i) => {
    const clip = m.newMainClip(file);
    return i % 4 === 1 ? { ...clip, transition: { kind: 'fade', duration: 0.8 } } : clip;
  });
  const texts = Array.from({ length: 50 }, (_, i) => m.newTextItem(i * 30, `Chapter ${i + 1}`));
  const audio = [m.newAudioItem(m.fakeMedia('audio', 3000, 'media-music'), 0, 'music')];
  return { ...m.newProject('Benchmark'), media, main, texts, audio };
}

function timePerCall(fn, minMs = 400) {
  for (let i = 0; i < 50; i++) fn(); // warm up
  let calls = 0;
  const start = performance.now();
  let elapsed = 0;
  while (elapsed < minMs) {
    for (let i = 0; i < 50; i++) fn();
    calls += 50;
    elapsed = performance.now() - start;
  }
  return (elapsed * 1000) / calls; // microseconds
}

const m = await loadModel();
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

// One copy: the heap a project of this size takes when nothing is shared.
const project = largeProject(m);
const beforeCopy = heapUsed();
const copy = structuredClone(project);
const oneCopy = heapUsed() - beforeCopy;
if (copy.main.length !== clipCount) throw new Error('copy lost clips'); // keeps the copy alive until here

// History: single-clip edits committed through the store; the store keeps every earlier project.
const store = m.createEditorStore();
store.loadProject(project);
const beforeHistory = heapUsed();
for (let step = 0; step < undoSteps; step++) {
  const index = (step * 37) % clipCount;
  store.commit((p) => ({ ...p, main: p.main.map((clip, i) => (i === index ? { ...clip, volume: 0.5 + (step % 10) / 20 } : clip)) }));
}
const history = heapUsed() - beforeHistory;
let undone = 0;
while (store.canUndo()) {
  store.undo();
  undone++;
}
if (store.getState().project.main !== project.main || undone !== undoSteps) throw new Error('history did not return to the start');

const current = store.getState().project;
const layoutUs = timePerCall(() => m.layoutMain(current.main));
const lengthUs = timePerCall(() => m.movieLength(current));

console.log(`project: ${clipCount} clips, ${current.media.length} media, ${current.texts.length} titles, ${current.audio.length} sound item`);
console.log(`one copy of the project:            ${kb(oneCopy)}`);
console.log(`${undoSteps} undo steps of single-clip edits: ${kb(history)} (${(history / oneCopy).toFixed(2)} copies, ${kb(history / undoSteps)} per step)`);
console.log(`layoutMain:  ${layoutUs.toFixed(1)} µs per call`);
console.log(`movieLength: ${lengthUs.toFixed(1)} µs per call`);

// Reading a saved project: the median of a few rounds, as Open does it after the file's text is in.
const savedClips = 10_000;
const saved = m.projectToJson(largeProject(m, savedClips));
const readTimes = [];
for (let round = 0; round < 7; round++) {
  const start = performance.now();
  const read = m.readProjectFile(saved, '/work');
  readTimes.push(performance.now() - start);
  if (read.project.main.length !== savedClips) throw new Error('the reader lost clips');
}
readTimes.sort((a, b) => a - b);
console.log(`reading a saved project of ${savedClips} clips (${(saved.length / 2 ** 20).toFixed(1)} MiB): ` +
  `${readTimes[3].toFixed(0)} ms (median of ${readTimes.length}), load ${loadavg()[0].toFixed(1)}`);
