#!/usr/bin/env node
// Benchmark: the generators in the real program's web view. Composing and rendering a 300 s tune
// (as a multiple of real time), encoding it as WAV and writing its 70 MB of Base64 through the
// host, the longest the page went without a turn of its event loop meanwhile, and painting each
// backdrop at 4K.
//
//   node bench/generate.mjs [--rounds 3] [--seconds 300]
//
// after ./scripts/build.sh (build/src/app/tesselon; TESSELON_BIN overrides).
import { loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { loadIntoPage, webDir } from '../tests/e2e/web-bundle.mjs';
import { runUnderXvfb } from './under-xvfb.mjs';

await runUnderXvfb();
const { values: options } = parseArgs({
  options: { rounds: { type: 'string', default: '3' }, seconds: { type: 'string', default: '300' } },
});
const rounds = Number(options.rounds);
const seconds = Number(options.seconds);
const root = resolve(webDir, '..');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const { startApp } = await import('../tests/e2e/harness.mjs');
const binary = process.env.TESSELON_BIN ?? join(root, 'build', 'src', 'app', 'tesselon');
const app = await startApp({ binary, timeoutMs: 30 * 60 * 1000, scriptTimeoutMs: 30 * 60 * 1000 });
try {
  await loadIntoPage(app, '../tests/e2e/page/generate-harness.ts');
  await app.run('await window.__tesselonGenerate.toolsInfo();');
  console.log(`generators in the Tesselon web view (WebKitGTK); machine load average ${loadavg()[0].toFixed(1)}`);

  const music = [];
  for (let round = 1; round <= rounds; round++) {
    // Started in the page and polled: one WebDriver request may not wait longer than the HTTP
    // client's five-minute header limit.
    await app.run(`
      window.__benchMusic = null;
      (async () => {
      const h = window.__tesselonGenerate;
      const seconds = args[0];
      let longest = 0;
      let last = performance.now();
      const ticker = setInterval(() => { const now = performance.now(); longest = Math.max(longest, now - last); last = now; }, 5);
      const t0 = performance.now();
      const buffer = await h.renderMusic({ mood: 'upbeat', seed: args[1] }, seconds);
      const t1 = performance.now();
      last = t1; longest = 0;
      const wav = await h.encodeWav(buffer);
      const t2 = performance.now();
      const encodeStall = longest;
      await h.storeGenerated('bench_music.wav', 'audio/wav', wav);
      const t3 = performance.now();
      clearInterval(ticker);
      return { render: (t1 - t0) / 1000, encode: (t2 - t1) / 1000, write: (t3 - t2) / 1000, encodeStall, megabytes: wav.length / 1e6 };
      })().then((value) => { window.__benchMusic = value; }, (error) => { window.__benchMusic = { error: String(error) }; });`,
    seconds, round);
    let r = null;
    while (!r) {
      await new Promise((resolve) => setTimeout(resolve, 2000));
      r = await app.run('return window.__benchMusic;');
    }
    if (r.error) throw new Error(r.error);
    music.push(r);
    console.log(`round ${round}: render ${r.render.toFixed(2)} s (${(seconds / r.render).toFixed(1)}x real time), ` +
      `WAV ${r.encode.toFixed(2)} s (longest turn ${r.encodeStall.toFixed(0)} ms), write ${r.megabytes.toFixed(0)} MB ${r.write.toFixed(2)} s`);
  }
  const render = median(music.map((m) => m.render));
  console.log(`median: renderMusic ${seconds} s stereo 44.1 kHz in ${render.toFixed(2)} s = ${(seconds / render).toFixed(1)}x real time; ` +
    `WAV ${median(music.map((m) => m.encode)).toFixed(2)} s; write ${median(music.map((m) => m.write)).toFixed(2)} s`);

  const paint = await app.run(`
    const h = window.__tesselonGenerate;
    const canvas = document.createElement('canvas');
    canvas.width = 3840;
    canvas.height = 2160;
    const ctx = canvas.getContext('2d');
    const kinds = ['mesh', 'bokeh', 'waves', 'triangles', 'stripes', 'sunburst', 'stars', 'confetti', 'dots', 'grid', 'hills', 'paper'];
    const out = {};
    for (const kind of kinds) {
      const times = [];
      for (let i = 0; i < args[0]; i++) {
        const t0 = performance.now();
        h.paintBackdrop(ctx, 3840, 2160, kind, 17 + i);
        ctx.getImageData(0, 0, 1, 1); // waits for the drawing to finish
        times.push(performance.now() - t0);
      }
      out[kind] = times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
    }
    return out;`, rounds);
  console.log('paintBackdrop at 3840 x 2160, median ms per kind:');
  console.log(Object.entries(paint).map(([kind, ms]) => `  ${kind.padEnd(10)} ${ms.toFixed(0).padStart(6)} ms`).join('\n'));
  console.log(`  slowest    ${Math.max(...Object.values(paint)).toFixed(0).padStart(6)} ms`);
} finally {
  await app.stop();
}
