// The frame compositor in the program's own web view, which has no canvas `filter`: the colour
// matrix path draws the looks, titles draw with letter spacing and rounded boxes, and single
// video frames load at the asked time.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ffmpeg } from './fixtures.mjs';
import { startApp } from './harness.mjs';

const webDir = fileURLToPath(new URL('../../web/', import.meta.url));

// The compositor is TypeScript: bundle it with the interface's own bundler into one page script.
async function compositorScript(dir) {
  const require = createRequire(path.join(webDir, 'package.json'));
  const { build } = await import(pathToFileURL(require.resolve('rolldown')).href);
  const entry = path.join(dir, 'entry.ts');
  writeFileSync(
    entry,
    ['render/compose-frame', 'render/media-frames', 'media/media-frame', 'render/looks', 'render/scratch', 'media/straighten', 'model/project', 'model/store', 'model/test-fixtures']
      .map((m) => `export * from ${JSON.stringify(path.join(webDir, m))};`)
      .join('\n'),
  );
  await build({ input: entry, output: { file: path.join(dir, 'page.js'), format: 'iife', name: 'Tesselon' }, logLevel: 'silent' });
  return readFileSync(path.join(dir, 'page.js'), 'utf8');
}

describe('the compositor in the program', () => {
  let app;
  let dir;
  let video;
  let photo;
  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-compositor-'));
    video = path.join(dir, 'red then blue.mp4');
    photo = path.join(dir, 'green.png');
    ffmpeg('-f', 'lavfi', '-i', 'color=c=0x20c040:s=64x48', '-frames:v', '1', photo);
    ffmpeg(
      '-f', 'lavfi', '-i', 'color=c=red:s=64x48:r=10:d=1',
      '-f', 'lavfi', '-i', 'color=c=blue:s=64x48:r=10:d=1',
      '-filter_complex', '[0:v][1:v]concat=n=2:v=1:a=0,format=yuv420p',
      '-c:v', 'libx264', '-preset', 'ultrafast', '-g', '5', '-movflags', '+faststart', video,
    );
    const script = await compositorScript(dir);
    app = await startApp();
    await app.exec(`${script}; window.Tesselon = Tesselon; return true;`);
  });
  after(() => {
    app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test('has no canvas filter, so the colour matrix draws the looks', async () => {
    const seen = await app.run(`
      const T = window.Tesselon;
      const W = 240, H = 120;
      const colours = [[200, 40, 30], [30, 160, 220], [120, 120, 120], [250, 230, 60]];
      const pic = document.createElement('canvas');
      pic.width = W; pic.height = H;
      const p = pic.getContext('2d');
      colours.forEach(([r, g, b], i) => { p.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')'; p.fillRect(i * W / 4, 0, W / 4, H); });
      const photo = T.fakeMedia('image', 0, 'media-photo');
      const clip = { ...T.newMainClip(photo), id: 'clip' };
      clip.visual = { ...T.defaultVisual(), fit: 'stretch', look: 'warm', contrast: 1.1 };
      const title = { ...T.newTextItem(0, 'Boxed', { box: '#e11d48', boxOpacity: 1, spacing: 0.3, shadow: false, y: 0.8, size: 0.12 }), id: 'title' };
      const project = { ...T.newProject(), media: [photo], main: [clip], texts: [title] };
      const target = document.createElement('canvas');
      target.width = W; target.height = H;
      const ctx = target.getContext('2d');
      const scratch = { a: document.createElement('canvas'), b: document.createElement('canvas') };
      const ready = T.composeFrame(ctx, { project, time: 1, width: W, height: H, pictures: () => ({ el: pic, w: W, h: H }), scratch });
      const m = T.colourMatrix(clip.visual);
      const worst = colours.map(([r, g, b], i) => {
        const got = ctx.getImageData(i * W / 4 + W / 8, H / 4, 1, 1).data;
        return Math.max(...m.map((row, c) => Math.abs(Math.min(255, Math.max(0, row[0] * r + row[1] * g + row[2] * b + row[3] * 255)) - got[c])));
      });
      let boxLeft = -1;
      for (let x = 0; x < W && boxLeft < 0; x++) if (ctx.getImageData(x, H * 0.8, 1, 1).data[0] === 225) boxLeft = x;
      return { filters: T.canvasFiltersSupported, ready, worst, box: Array.from(ctx.getImageData(boxLeft + 2, H * 0.8, 1, 1).data) };
    `);
    assert.equal(seen.filters, false);
    assert.equal(seen.ready, true);
    for (const off of seen.worst) assert.ok(off <= 2, `colour off by ${off} levels`);
    assert.deepEqual(seen.box, [225, 29, 72, 255]);
  });

  // Handed over as a data: URL, which the page loads without the media server; the server has
  // its own suite.
  test('loads a video frame at the asked time', async () => {
    const seen = await app.run(
      `const T = window.Tesselon;
       const media = { ...T.fakeMedia('video', 2, 'media-video'), path: args[0] };
       const out = [];
       for (const time of [0.5, 1.5, 99]) {
         const frame = await T.loadMediaFrame(media, time);
         const c = document.createElement('canvas');
         c.width = frame.w; c.height = frame.h;
         const g = c.getContext('2d');
         g.drawImage(frame.el, 0, 0);
         const [r, , b] = g.getImageData(frame.w / 2, frame.h / 2, 1, 1).data;
         out.push({ size: frame.w + 'x' + frame.h, colour: r > 150 && b < 90 ? 'red' : b > 150 && r < 90 ? 'blue' : r + ',' + b, at: frame.el.currentTime });
       }
       return out;`,
      `data:video/mp4;base64,${readFileSync(video).toString('base64')}`,
    );
    assert.deepEqual(seen.map((f) => [f.size, f.colour]), [['64x48', 'red'], ['64x48', 'blue'], ['64x48', 'blue']]);
    assert.ok(Math.abs(seen[2].at - 1.95) < 0.01, `past the end shows ${seen[2].at}`);
  });

  // The web view's own smoothing, at the size of a camera's photo: one big downscale step turned
  // the edges into stair-steps that measured as level.
  test('levels full-size photos tilted a few degrees, upright or wide', async () => {
    const measured = await app.run(`
      const T = window.Tesselon;
      function tilted(w, h, degrees) {
        const c = document.createElement('canvas');
        c.width = w; c.height = h;
        const g = c.getContext('2d');
        g.fillStyle = '#303848';
        g.fillRect(0, 0, w, h);
        g.translate(w / 2, h / 2);
        g.rotate((degrees * Math.PI) / 180);
        g.fillStyle = '#d8d0c0';
        const band = Math.round(Math.max(w, h) / 12);
        for (let y = -h * 2; y < h * 2; y += band * 2) g.fillRect(-w * 2, y, w * 4, band);
        return { el: c, w, h };
      }
      const out = [];
      for (const [w, h] of [[4000, 3000], [3000, 4000]]) {
        for (const degrees of [-5, -3, 3, 5]) {
          const store = T.createEditorStore();
          const media = { ...T.fakeMedia('image', 5, 'photo'), width: w, height: h };
          store.loadProject({ ...T.newProject(), media: [media], main: [{ ...T.newMainClip(media), id: 'c0' }] });
          const tilt = await T.straightenClip('c0', { store, quiet: true, loadFrame: async () => tilted(w, h, degrees) });
          out.push([w + 'x' + h, degrees, Math.round(tilt * 100) / 100]);
        }
      }
      return out;`);
    for (const [size, degrees, tilt] of measured) {
      assert.ok(Math.abs(tilt - degrees) <= 0.5, `${size} turned ${degrees}°: measured ${tilt}° (${JSON.stringify(measured)})`);
    }
  });
  // A picture the page may not read (here fetched without CORS) once made the colour path's canvas
  // unreadable for the rest of the run: every later clip with a look drew black.
  test('a picture the page may not read is shown without its look, and later looks still draw', async () => {
    const seen = await app.run(`
      const T = window.Tesselon;
      const W = 64, H = 48;
      const unreadable = await new Promise((resolve, reject) => {
        const i = new Image();
        i.onload = () => resolve(i);
        i.onerror = () => reject(new Error('the photo did not load'));
        i.src = window.__TESSELON__.mediaBase + encodeURIComponent(args[0]);
      });
      const clean = document.createElement('canvas');
      clean.width = W; clean.height = H;
      const p = clean.getContext('2d');
      p.fillStyle = 'rgb(200, 40, 30)';
      p.fillRect(0, 0, W, H);
      const photo = T.fakeMedia('image', 0, 'media-photo');
      const clip = { ...T.newMainClip(photo), id: 'clip' };
      clip.visual = { ...T.defaultVisual(), fit: 'stretch', brightness: 0.2 };
      const project = { ...T.newProject(), background: '#000000', media: [photo], main: [clip] };
      let told = 0;
      const frame = (el) => {
        const target = document.createElement('canvas');
        target.width = W; target.height = H;
        const ctx = target.getContext('2d');
        const scratch = { a: document.createElement('canvas'), b: document.createElement('canvas') };
        T.composeFrame(ctx, { project, time: 1, width: W, height: H, pictures: () => ({ el, w: W, h: H }), scratch,
          onUnreadablePicture: () => told++ });
        return ctx;
      };
      frame(unreadable);
      frame(unreadable);
      const after = Array.from(frame(clean).getImageData(W / 2, H / 2, 1, 1).data);
      return { told, after };
    `, photo);
    assert.ok(seen.after[0] > 200 && seen.after[1] > 40, `the clean red picture, brightened: ${seen.after}`);
    assert.equal(seen.told, 1);
  });
});
