// Frames per second of composeFrame in headless Chromium, for one frame with a look, motion, one
// picture-in-picture item and one title, at the preview size (960 px on the long side) and at
// 3840 x 2160, with and without canvas filters (the program's own web view has none).
//   node bench/compositor.mjs        (after ./scripts/setup.sh)
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const webDir = fileURLToPath(new URL('../web/', import.meta.url));
const require = createRequire(join(webDir, 'package.json'));

// The compositor is TypeScript: bundle it with the toolchain's own bundler into one page script.
async function bundleCompositor() {
  const { build } = await import(pathToFileURL(require.resolve('rolldown')).href);
  const dir = mkdtempSync(join(tmpdir(), 'tesselon-bench-'));
  const entry = join(dir, 'entry.ts');
  writeFileSync(
    entry,
    [
      ['render', 'compose-frame'],
      ['model', 'project'],
      ['model', 'test-fixtures'],
    ].map(([folder, m]) => `export * from ${JSON.stringify(join(webDir, folder, m))};`).join('\n'),
  );
  await build({ input: entry, output: { file: join(dir, 'page.js'), format: 'iife', name: 'Tesselon' }, logLevel: 'silent' });
  const code = readFileSync(join(dir, 'page.js'), 'utf8');
  rmSync(dir, { recursive: true, force: true });
  return code;
}

// Runs in the page: frames per second over about `ms` milliseconds, each frame read back by one
// pixel so that the time includes the drawing the canvas would otherwise defer.
async function measure({ W, H, canvasFilters, ms }) {
  const T = window.Tesselon;
  const picture = (w, h, hue) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const g = c.getContext('2d');
    const grad = g.createLinearGradient(0, 0, w, h);
    grad.addColorStop(0, `hsl(${hue},70%,30%)`);
    grad.addColorStop(1, `hsl(${hue + 120},70%,70%)`);
    g.fillStyle = grad;
    g.fillRect(0, 0, w, h);
    for (let i = 0; i < 400; i++) {
      g.fillStyle = `hsl(${(i * 37) % 360},60%,50%)`;
      g.fillRect((i * 97) % w, (i * 61) % h, w / 40, h / 40);
    }
    return { el: c, w, h };
  };
  const photo = T.fakeMedia('image', 0, 'media-photo');
  const inset = T.fakeMedia('image', 0, 'media-inset');
  const clip = { ...T.newMainClip(photo), id: 'clip' };
  clip.visual = { ...clip.visual, look: 'warm', motion: 'zoom-in' };
  const overlay = { ...T.newOverlayItem(inset, 0), id: 'pip' };
  const title = { ...T.newTextItem(0, 'Summer by the sea'), id: 'title' };
  const project = { ...T.newProject(), media: [photo, inset], main: [clip], overlays: [overlay], texts: [title] };
  // A 12-megapixel photo in 4:3 on a 16:9 frame: the blurred background shows at the sides.
  const pictures = { clip: picture(4000, 3000, 20), pip: picture(1920, 1080, 200) };
  const lookup = (id) => pictures[id];

  const target = document.createElement('canvas');
  target.width = W;
  target.height = H;
  const ctx = target.getContext('2d');
  const scratch = { a: document.createElement('canvas'), b: document.createElement('canvas') };
  const frame = (t) => {
    T.composeFrame(ctx, { project, time: t, width: W, height: H, pictures: lookup, scratch, canvasFilters });
    ctx.getImageData(0, 0, 1, 1);
  };
  for (let i = 0; i < 5; i++) frame(1 + i / 30);
  let frames = 0;
  const start = performance.now();
  while (performance.now() - start < ms) frame(1 + (frames++ % 90) / 30);
  return (frames * 1000) / (performance.now() - start);
}

const { chromium } = require('playwright-core');
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
});
try {
  const page = await browser.newPage();
  await page.setContent('<!doctype html><title>compositor bench</title>');
  await page.addScriptTag({ content: await bundleCompositor() });
  console.log('composeFrame, headless Chromium (software canvas); photo with look "warm", zoom-in, blur fit, one overlay, one title');
  console.log(`machine load average: ${loadavg()[0].toFixed(1)} (figures scale with it)`);
  for (const [W, H] of [
    [960, 540],
    [3840, 2160],
  ]) {
    for (const canvasFilters of [false, true]) {
      const fps = await page.evaluate(measure, { W, H, canvasFilters, ms: 3000 });
      const path = canvasFilters ? 'canvas filters' : 'no filters (colour matrix)';
      console.log(`${`${W} x ${H}`.padEnd(12)} ${path.padEnd(28)} ${fps.toFixed(1).padStart(6)} frames/s  (${(1000 / fps).toFixed(1)} ms per frame)`);
    }
  }
} finally {
  await browser.close();
}
