// The preview and the timeline in the program's own web view: a movie of a video, two photos and
// a title, imported and prepared by the real host and FFmpeg, plays from the media server's
// preview copy; the picture at three playhead times shows the expected clip; a clip dragged on the
// timeline with real pointer events moves to its new place.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startApp, until, waitForElement } from './harness.mjs';
import { loadIntoPage } from './web-bundle.mjs';
import { ffmpeg } from './fixtures.mjs';


/** The colour name of a pixel of the test's preview canvas (the program's own layout, underneath, has another). */
const centreColour = `
  const c = document.querySelector('[data-test-editor] [data-testid="preview-canvas"]');
  // Above the middle, clear of the title.
  const [r, g, b] = c.getContext('2d').getImageData(c.width / 2, c.height * 0.2, 1, 1).data;
  return r > 150 && g < 90 && b < 90 ? 'red' : g > 150 && r < 90 && b < 90 ? 'green' : b > 150 && r < 90 && g < 90 ? 'blue' : r + ',' + g + ',' + b;`;

describe('preview and timeline in the program', () => {
  let app;
  let dir;
  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-preview-'));
    // A 4 s red video with a tone, a green landscape photo and a blue portrait photo.
    ffmpeg('-f', 'lavfi', '-i', 'color=c=0xd02020:s=640x360:r=25:d=4', '-f', 'lavfi', '-i', 'sine=f=440:d=4',
      '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-movflags', '+faststart',
      path.join(dir, 'red clip.mp4'));
    // As large as a camera's photo: the preview decodes it smaller.
    ffmpeg('-f', 'lavfi', '-i', 'color=c=0x20c020:s=3000x2000', '-frames:v', '1', path.join(dir, 'green.png'));
    ffmpeg('-f', 'lavfi', '-i', 'color=c=0x2020d0:s=600x800', '-frames:v', '1', path.join(dir, 'blue.png'));
    // Import and preparation run FFmpeg on a busy machine: no 30 s script limit.
    app = await startApp({ timeoutMs: 240000, scriptTimeoutMs: 200000 });
    await app.setWindowRect({ x: 0, y: 0, width: 1400, height: 920 });
  });
  after(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  /** Clicks the element the script finds, as the user would: a WebDriver element click. */
  async function click(xpath) {
    await app.wd('POST', `/session/${app.session()}/element/${await waitForElement(app, xpath)}/click`, {});
  }

  // Generous: on a loaded machine the web view may paint only a few frames a second.
  const waitFor = (body, what, ms = 90000) => until(() => app.run(body), Boolean, what, { timeoutMs: ms });

  test('the program\'s layout shows the preview and the timeline', async () => {
    const shown = await waitFor(
      `const canvas = document.querySelector('[data-tour="preview"] [data-testid="preview-canvas"]');
       const rows = [...document.querySelectorAll('[data-tour="timeline"] [data-track]')].map((r) => r.dataset.track);
       // The engine sizes the canvas at its first frame.
       return canvas && canvas.width !== 300 && rows.length ? { canvas: canvas.width + 'x' + canvas.height, rows } : null;`,
      'the panels',
    );
    assert.deepEqual(shown, { canvas: '960x540', rows: ['text', 'overlay', 'main', 'voice', 'music'] });
    await app.screenshot('program-layout');
    // From here on, panels of a bundle whose store the test can reach, over the whole window.
    await app.run(`window.process = { env: { NODE_ENV: 'production' } };`);
    await loadIntoPage(app, 'preview/testing/page-harness.ts');
    await app.run(`window.__tesselonPreview.mountEditor();`);
  });

  test('a video, two photos and a title: imported, prepared and laid out', async () => {
    const files = ['red clip.mp4', 'green.png', 'blue.png'].map((f) => path.join(dir, f));
    const media = await app.run(
      `const H = window.__tesselonHarness;
       await H.importFiles(args[0]);
       await H.preparationIdle();
       const media = H.getState().project.media;
       window.__tesselonPreview.addToMain(media.map((m) => m.id));
       return media.map((m) => ({ kind: m.kind, status: m.status, proxy: Boolean(m.proxy) }));`,
      files,
    );
    assert.deepEqual(media, [
      { kind: 'video', status: 'ready', proxy: true },
      { kind: 'image', status: 'ready', proxy: false },
      { kind: 'image', status: 'ready', proxy: false },
    ]);
    await click(`//*[@data-test-editor]//button[normalize-space(.)='Ｔ Title']`);
    const laidOut = await app.run(`const p = window.__tesselonHarness.getState().project; return [p.main.length, p.texts.length];`);
    assert.deepEqual(laidOut, [3, 1]);
  });

  test('the picture at three playhead times shows the clip there', async () => {
    for (const [time, colour, name] of [[1, 'red', 'preview-at-1s-video'], [5, 'green', 'preview-at-5s-photo'], [9, 'blue', 'preview-at-9s-portrait']]) {
      await app.run(`window.__tesselonPreview.seekTo(args[0]);`, time);
      const seen = await waitFor(`const c = (() => { ${centreColour} })(); return c === args[0] ? c : null;`.replace('args[0]', JSON.stringify(colour)), `${colour} at ${time} s`);
      assert.equal(seen, colour);
      // A moment for the title's fade and the page to paint before the screenshot.
      await new Promise((r) => setTimeout(r, 300));
      await app.screenshot(name);
    }
    const sources = await app.run(`return window.__tesselonPreview.videoSources();`);
    const [video] = Object.values(sources);
    assert.match(video.src, /^http:\/\/127\.0\.0\.1:\d+\/.*_proxy/, 'the video plays from its preview copy on the media server');
  });

  test('before Play the drawing is prepared and the photo decoded on a worker at the size the preview draws it', async () => {
    const warm = await app.run(`return await window.__tesselonPreview.panelEngine().warmedUp;`);
    assert.deepEqual(warm && [warm.width, warm.height], [960, 540], 'the drawing was prepared on a canvas of the preview\'s size');
    await app.run(`window.__tesselonPreview.seekTo(5);`);
    const decoded = await waitFor(
      `const T = window.__tesselonPreview, H = window.__tesselonHarness;
       const green = H.getState().project.media.find((m) => m.kind === 'image' && m.width === 3000);
       const b = T.panelEngine().images.peek(green.id)?.bitmap;
       return b ? { size: [b.width, b.height], on: T.decodedOn.last } : null;`,
      'the photo decoded',
    );
    assert.deepEqual(decoded, { size: [1800, 1200], on: 'worker' });
  });

  test('at Play the clock waits until the frame at the playhead has been drawn and shown', async () => {
    // The photo under the playhead is decoded and nothing else is waited for: the clock could start
    // on the first frame after Play.
    const frames = await app.run(
      `const T = window.__tesselonPreview, H = T.store, engine = T.panelEngine();
       const frames = [];
       const tick = engine.tick, draw = engine.draw;
       let drew = false;
       engine.draw = function (p, t) { drew = true; return draw.call(this, p, t); };
       engine.tick = function () {
         drew = false;
         tick.call(this);
         if (H.getState().playing) frames.push({ drew, running: !engine.starting });
       };
       T.store.setState({ playing: true });
       const until = performance.now() + 60000;
       while (performance.now() < until && !frames.some((f) => f.running)) await new Promise((r) => setTimeout(r, 20));
       engine.tick = tick;
       engine.draw = draw;
       T.store.setState({ playing: false });
       return frames;`,
    );
    const firstDrawn = frames.findIndex((f) => f.drew);
    const firstRunning = frames.findIndex((f) => f.running);
    assert.ok(firstDrawn >= 0 && firstRunning > firstDrawn, `the clock started at frame ${firstRunning}, the playhead was first drawn at frame ${firstDrawn}`);
  });

  test('plays to the end of the movie with the video running', async () => {
    await app.run(`window.__tesselonPreview.seekTo(0);`);
    await click(`//*[@data-test-editor]//button[normalize-space(.)='▶']`);
    const running = await waitFor(
      `const s = window.__tesselonPreview.videoSources(); const v = Object.values(s)[0];
       return !v.paused && v.time > 0.3 ? v.time : null;`,
      'the video to play',
    );
    assert.ok(running > 0.3);
    await app.screenshot('preview-playing');
    const end = await waitFor(
      `const s = window.__tesselonHarness.getState(); return s.playing ? null : { time: s.time, text: document.querySelector('[data-test-editor] [data-testid="current-time"]').textContent, length: document.querySelector('[data-test-editor] [data-testid="movie-length"]').textContent };`,
      'playback to end',
      180000,
    );
    assert.equal(end.text, end.length);
  });

  test('a clip dragged with real pointer events moves to its new place', async () => {
    const at = await app.run(`
      const box = (id) => document.querySelector('[data-block="' + id + '"]').getBoundingClientRect();
      const p = window.__tesselonHarness.getState().project;
      const last = box(p.main[2].id), first = box(p.main[0].id);
      return { from: [Math.round(last.left + last.width / 2), Math.round(last.top + last.height / 2)], to: Math.round(first.left + 10), ids: p.main.map((c) => c.id) };`);
    const [x, y] = at.from;
    const steps = [x - 10, x - 60, Math.round((x + at.to) / 2), at.to];
    await app.wd('POST', `/session/${app.session()}/actions`, {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', x, y, origin: 'viewport', duration: 0 },
          { type: 'pointerDown', button: 0 },
          ...steps.map((sx) => ({ type: 'pointerMove', x: sx, y, origin: 'viewport', duration: 50 })),
          { type: 'pointerUp', button: 0 },
        ],
      }],
    });
    await app.wd('DELETE', `/session/${app.session()}/actions`);
    const order = await app.run(`return window.__tesselonHarness.getState().project.main.map((c) => c.id);`);
    assert.deepEqual(order, [at.ids[2], at.ids[0], at.ids[1]]);
    await app.screenshot('timeline-after-drag');
  });
});
