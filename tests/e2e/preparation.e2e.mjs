// Media import and preparation through the real program: the page's bridge code drives the real
// host, the web view's picture decoding and canvas, and the real FFmpeg.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readdirSync, readFileSync, rmSync, existsSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { processesOf, sleep, startApp } from './harness.mjs';
import { loadIntoPage } from './web-bundle.mjs';
import { ffmpeg, ffprobe, rgbaPixels, withExifOrientation } from './fixtures.mjs';

const probe = (file) => ffprobe(file).streams;

function makeFixtures(dir) {
  const file = (name) => path.join(dir, name);
  ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=8000x6000', '-frames:v', '1', '-q:v', '4', file('huge.jpg'));
  ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=100x50', '-frames:v', '1', file('tiny.jpg'));
  ffmpeg('-f', 'lavfi', '-i', 'color=c=red@0.5:s=300x200,format=rgba', '-frames:v', '1', file('clear.png'));
  // TIFF: FFmpeg reads it, the web view does not.
  ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=400x300', '-frames:v', '1', file('scan.tif'));
  // Stored 400 × 300, shown upright as 300 × 400 by its EXIF orientation; and a PNG whose left half
  // is clear. Each with the picture as it is shown, to compare with.
  ffmpeg('-f', 'lavfi', '-i', 'testsrc=s=400x300', '-frames:v', '1', file('stored.jpg'));
  withExifOrientation(file('stored.jpg'), file('turned.jpg'), 6);
  ffmpeg('-i', file('stored.jpg'), '-vf', 'transpose=clock', file('turned-shown.png'));
  ffmpeg('-f', 'lavfi', '-i', 'color=c=black@0:s=200x300,format=rgba', '-f', 'lavfi', '-i', 'testsrc=s=200x300,format=rgba',
    '-filter_complex', '[0][1]hstack', '-frames:v', '1', file('half-clear.png'));
  ffmpeg('-i', file('half-clear.png'), file('half-clear-shown.png'));
  const video = (name, size, seconds, sound) =>
    ffmpeg('-f', 'lavfi', '-i', `testsrc2=s=${size}:r=30:d=${seconds}`,
      ...(sound ? ['-f', 'lavfi', '-i', `sine=d=${seconds}`, '-c:a', 'aac'] : []),
      '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', file(name));
  video('wide.mp4', '1922x1080', 3, true);
  video('silent.mp4', '640x480', 2, false);
  for (let i = 1; i <= 5; i++) video(`clip${i}.mp4`, '1280x720', 4, true);
  return file;
}

describe('media preparation in the program', () => {
  let app;
  let dir;
  let file;
  let cache;
  const projectPath = () => path.join(dir, 'Trip.tesselon');

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-prep-'));
    file = makeFixtures(dir);
    // Preparing a batch can outlast WebDriver's 30 s script limit on a busy machine.
    app = await startApp({ dialogScript: [projectPath()], timeoutMs: 240_000, scriptTimeoutMs: 240_000 });
    await loadIntoPage(app, 'media/testing/page-harness.ts');
    cache = await app.run('return (await window.__tesselonHarness.toolsInfo()).cache');
    assert.ok(cache.startsWith(app.home.dataHome), cache);
  });
  after(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  /** Imports into a fresh project and waits until preparation is done; answers the records. */
  const importAndPrepare = (paths) =>
    app.run(
      `const h = window.__tesselonHarness;
       h.loadProject(h.newProject());
       const result = await h.importFiles(args[0]);
       await h.preparationIdle();
       return { failed: result.failed, media: h.getState().project.media };`,
      paths,
    );

  test('pictures get a working copy within 5000 pixels and a thumbnail within 320', async () => {
    const { failed, media } = await importAndPrepare(['huge.jpg', 'tiny.jpg', 'clear.png', 'scan.tif'].map(file));
    assert.deepEqual(failed, []);
    const [huge, tiny, clear, scan] = media;
    const size = (m) => [m.width, m.height];
    assert.deepEqual(media.map((m) => m.status), ['ready', 'ready', 'ready', 'ready']);
    assert.deepEqual([size(huge), size(tiny), size(clear), size(scan)], [[5000, 3750], [100, 50], [300, 200], [400, 300]]);

    assert.equal(huge.work, path.join(cache, `${huge.id}_work.jpg`));
    const [work] = probe(huge.work);
    assert.deepEqual([work.codec_name, work.width, work.height], ['mjpeg', 5000, 3750]);
    const thumbFile = path.join(dir, 'thumb.jpg');
    assert.match(huge.thumb, /^data:image\/jpeg;base64,/);
    writeFileSync(thumbFile, Buffer.from(huge.thumb.split(',')[1], 'base64'));
    const [thumb] = probe(thumbFile);
    assert.deepEqual([thumb.codec_name, thumb.width, thumb.height], ['mjpeg', 320, 240]);

    // A PNG keeps its transparency in a PNG working copy.
    assert.equal(clear.work, path.join(cache, `${clear.id}_work.png`));
    const [png] = probe(clear.work);
    assert.deepEqual([png.codec_name, png.pix_fmt], ['png', 'rgba']);

    // FFmpeg copies a picture the web view cannot decode straight from its file.
    assert.ok(!existsSync(path.join(cache, `${scan.id}_conv.jpg`)));
    assert.equal(scan.work, path.join(cache, `${scan.id}_work.jpg`));
    assert.deepEqual(probe(scan.work).map((s) => [s.codec_name, s.width, s.height]), [['mjpeg', 400, 300]]);
    assert.equal(tiny.work, path.join(cache, `${tiny.id}_work.jpg`));
  });

  test('working copies and thumbnails look as the pictures are shown: turned upright, clear parts kept', async () => {
    const { media } = await importAndPrepare([file('turned.jpg'), file('half-clear.png')]);
    const cases = [
      { m: media[0], shown: file('turned-shown.png'), size: [300, 400], thumb: [240, 320], type: 'jpeg', clearLeft: false },
      { m: media[1], shown: file('half-clear-shown.png'), size: [400, 300], thumb: [320, 240], type: 'png', clearLeft: true },
    ];
    for (const { m, shown, size, thumb, type, clearLeft } of cases) {
      assert.deepEqual([m.status, m.width, m.height], ['ready', ...size], m.name);
      const thumbFile = path.join(dir, `${m.id}-thumb.${type}`);
      assert.match(m.thumb, new RegExp(`^data:image/${type};base64,`));
      writeFileSync(thumbFile, Buffer.from(m.thumb.split(',')[1], 'base64'));
      assert.deepEqual(probe(thumbFile).map((s) => [s.width, s.height]), [thumb], m.name);
      // Pixel for pixel as shown: one left as stored and stretched, or clear parts made black, is far off.
      const [copy, expected] = [rgbaPixels(m.work), rgbaPixels(shown)];
      const difference = copy.reduce((sum, value, i) => sum + Math.abs(value - expected[i]), 0) / copy.length;
      assert.ok(difference < 3, `${m.name}: differs by ${difference.toFixed(2)} levels on average`);
      const alphaAt = (pixels, width, x, y) => pixels[(y * width + x) * 4 + 3];
      assert.deepEqual([alphaAt(copy, size[0], 5, 100), alphaAt(copy, size[0], size[0] - 5, 100)], [clearLeft ? 0 : 255, 255], m.name);
      assert.equal(alphaAt(rgbaPixels(thumbFile), thumb[0], 3, 50), clearLeft ? 0 : 255, m.name);
    }
  });

  test('videos get a thumbnail, a proxy and, with sound, a waveform', async () => {
    const { media } = await importAndPrepare([file('wide.mp4'), file('silent.mp4')]);
    const [wide, silent] = media;
    assert.deepEqual(media.map((m) => m.status), ['ready', 'ready']);
    assert.deepEqual(
      [wide.thumb, wide.proxy, wide.wave],
      ['_thumb.jpg', '_proxy.mp4', '_wave.png'].map((suffix) => path.join(cache, wide.id + suffix)),
    );
    const [thumb] = probe(wide.thumb);
    assert.ok(Math.max(thumb.width, thumb.height) <= 320);
    const [video, sound] = probe(wide.proxy);
    assert.deepEqual([video.codec_name, video.width, video.height, video.pix_fmt], ['h264', 1280, 718, 'yuv420p']);
    assert.deepEqual([sound.codec_name, sound.channels], ['aac', 2]);
    const flags = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'packet=flags',
      '-of', 'csv=p=0', wide.proxy], { encoding: 'utf8' }).trim().split('\n');
    assert.deepEqual(flags.flatMap((f, i) => (f.startsWith('K') ? [i] : [])).slice(0, 4), [0, 15, 30, 45]);
    const [wave] = probe(wide.wave);
    assert.deepEqual([wave.codec_name, wave.width, wave.height], ['png', 1600, 120]);
    assert.equal(silent.wave, undefined);
    assert.ok(existsSync(silent.proxy));
  });

  test('five imports never run more than two preparations at once', async () => {
    let peak = 0;
    let watching = true;
    const watcher = (async () => {
      while (watching) {
        peak = Math.max(peak, processesOf(app.home, 'ffmpeg').length);
        await sleep(5);
      }
    })();
    const { media } = await importAndPrepare([1, 2, 3, 4, 5].map((i) => file(`clip${i}.mp4`)));
    watching = false;
    await watcher;
    assert.deepEqual(media.map((m) => m.status), ['ready', 'ready', 'ready', 'ready', 'ready']);
    assert.equal(peak, 2);
  });

  test('a deleted proxy is made again after opening the project', async () => {
    const saved = await app.run(
      `const h = window.__tesselonHarness;
       h.loadProject(h.newProject('Trip'));
       await h.importFiles([args[0]]);
       await h.preparationIdle();
       await h.saveProject();
       return h.getState();`,
      file('silent.mp4'),
    );
    assert.equal(saved.filePath, projectPath());
    const [media] = JSON.parse(readFileSync(projectPath(), 'utf8')).media;
    assert.ok(existsSync(media.proxy));
    rmSync(media.proxy);
    const reopened = await app.run(
      `const h = window.__tesselonHarness;
       h.loadProject(h.newProject());
       await h.openProject(args[0]);
       const during = h.getState().project.media[0].status;
       await h.preparationIdle();
       return { during, media: h.getState().project.media[0], dirty: h.getState().dirty };`,
      projectPath(),
    );
    assert.equal(reopened.during, 'processing');
    assert.equal(reopened.media.status, 'ready');
    assert.equal(reopened.dirty, false);
    assert.ok(existsSync(media.proxy), 'the proxy is back');
  });

  test('a crafted project writes only into the work folder and makes no network request', async () => {
    const requests = [];
    const server = createServer((request, response) => {
      requests.push(request.url);
      response.end(readFileSync(file('tiny.jpg')));
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    const remote = `http://127.0.0.1:${server.address().port}`;
    const victim = mkdtempSync(path.join(tmpdir(), 'tesselon-victim-'));
    const into = (name) => path.relative(cache, path.join(victim, name));
    const record = (id, filePath, kind) => ({
      id, path: filePath, name: 'x', kind, duration: kind === 'image' ? 0 : 3, width: 640, height: 480, rotation: 0,
      fps: 30, hasAudio: kind === 'video', status: 'ready',
    });
    const crafted = path.join(dir, 'crafted.tesselon');
    writeFileSync(crafted, JSON.stringify({
      version: 1,
      main: [],
      media: [
        record(into('video'), file('wide.mp4'), 'video'),
        record(into('picture'), file('scan.tif'), 'image'),
        record('mediaremote01', `${remote}/a.jpg`, 'image'),
        record('mediaremote02', `${remote}/b.mp4`, 'video'),
      ],
    }));
    try {
      const { media } = await app.run(
        `const h = window.__tesselonHarness;
         await h.openProject(args[0]);
         await h.preparationIdle();
         return h.getState().project;`,
        crafted,
      );
      assert.deepEqual(readdirSync(victim), []);
      assert.deepEqual(requests, []);
      // Records whose path is a web address are left out when the file is read.
      assert.equal(media.length, 2);
      const [video, picture] = media;
      assert.match(video.id, /^media[0-9a-z]{10}$/);
      assert.deepEqual([video.thumb, video.proxy, video.wave],
        ['_thumb.jpg', '_proxy.mp4', '_wave.png'].map((ending) => path.join(cache, video.id + ending)));
      assert.equal(picture.work, path.join(cache, `${picture.id}_work.jpg`));
      // Copied at the size the file has, not the one the project claims.
      assert.deepEqual(probe(picture.work).map((s) => [s.width, s.height]), [[400, 300]]);
    } finally {
      server.close();
      rmSync(victim, { recursive: true, force: true });
    }
  });
});
