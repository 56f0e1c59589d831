// Generated content through the real program: backdrops, animated backgrounds and music made by
// the page's own commands against the real host, web view and FFmpeg; the web view's music
// rendering against Chromium's.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startApp } from './harness.mjs';
import { bundleModule, loadIntoPage, webDir } from './web-bundle.mjs';
import { ffmpeg } from './fixtures.mjs';

const harnessEntry = '../tests/e2e/page/generate-harness.ts';
const ffprobe = (file, entries) =>
  JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-print_format', 'json', '-show_entries', entries, file], { encoding: 'utf8' }));

/** A project of `seconds` of photos (two clips of media that need no file), at that size and rate. */
const slideShow = (seconds, { width = 1920, height = 1080, fps = 25 } = {}) => `
  const h = window.__tesselonGenerate;
  const photo = { id: 'media-photo', path: '/nowhere/photo.jpg', name: 'photo.jpg', kind: 'image', duration: 0,
    width: 1600, height: 1200, rotation: 0, fps: 30, hasAudio: false, status: 'ready' };
  const slides = { ...h.newProject(), width: ${width}, height: ${height}, fps: ${fps}, media: [photo] };
  slides.main = ${seconds} > 0 ? [h.newMainClip(photo, ${seconds / 2}), h.newMainClip(photo, ${seconds / 2})] : [];
  h.loadProject(slides);`;

describe('generated content in the program', () => {
  let app;
  let dir;
  let cache;

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-generate-'));
    // FFmpeg's 1080p encode and long renders can outlast WebDriver's 30 s script limit.
    app = await startApp({ timeoutMs: 240_000, scriptTimeoutMs: 240_000 });
    await loadIntoPage(app, harnessEntry);
    cache = await app.run('return (await window.__tesselonGenerate.toolsInfo()).cache');
  });
  after(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test('an animated background for a 1920 x 1080, 25 fps movie lasts 12 s, looks like its swatch, shows its progress and lands on the main track', async () => {
    const [w, h] = [160, 90];
    const { media, main, progress, swatch, toasts } = await app.run(`${slideShow(0)}
      const progress = [];
      await h.addColourFlow(7, (p) => progress.push(p));
      await h.preparationIdle();
      const { project } = h.getState();
      const swatch = Array.from(h.flowPicture(7, 1920, 1080, h.flowSwatchFrame(25), ${w}, ${h}));
      return { media: project.media, main: project.main, progress, swatch, toasts: h.toasts.map((t) => t.text) };`);
    assert.ok(progress.length > 0 && progress.at(-1) > 0.9, `progress heard: ${progress}`);
    assert.ok(toasts.includes('Colour flow #7 is ready: it is at the end of your movie.'), toasts.join(' | '));
    const flow = media.find((m) => m.template === 'flow');
    assert.equal(flow.path, path.join(cache, 'flow_7_1920x1080_25.mp4'));
    assert.deepEqual([flow.name, flow.kind, flow.duration, flow.width, flow.height, flow.fps, flow.hasAudio, flow.status],
      ['Colour flow #7', 'video', 12, 1920, 1080, 25, false, 'ready']);
    assert.deepEqual(main.map((c) => c.mediaId), [flow.id]);
    const probed = ffprobe(flow.path, 'format=duration:stream=codec_name,width,height,r_frame_rate,pix_fmt');
    assert.equal(Number(probed.format.duration), 12);
    assert.deepEqual(probed.streams, [{ codec_name: 'h264', width: 1920, height: 1080, r_frame_rate: '25/1', pix_fmt: 'yuv420p' }]);
    // The clip's middle frame, scaled to the swatch's size, is the swatch within a few levels.
    const frame = execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-i', flow.path,
      '-vf', `select=eq(n\\,150),scale=${w}:${h}:flags=area,format=rgb24`, '-frames:v', '1', '-f', 'rawvideo', '-']);
    let sum = 0;
    for (let p = 0; p < w * h; p++) for (let c = 0; c < 3; c++) sum += Math.abs(frame[p * 3 + c] - swatch[p * 4 + c]);
    assert.ok(sum / (w * h * 3) < 4, `the middle frame is ${(sum / (w * h * 3)).toFixed(1)} levels from the swatch`);
  });

  test('music for a 10 s slide show is composed 30 s long, ends with the pictures and replaces the earlier composed track, not an imported one', async () => {
    const song = path.join(dir, 'song.wav');
    ffmpeg('-f', 'lavfi', '-i', 'sine=d=20', song);
    const { media, audio } = await app.run(`${slideShow(10)}
      const song = { id: 'media-song', path: args[0], name: 'song.wav', kind: 'audio', duration: 20, width: 0, height: 0,
        rotation: 0, fps: 0, hasAudio: true, status: 'ready' };
      h.loadProject({ ...h.getState().project, media: [...h.getState().project.media, song],
        audio: [{ id: 'a-song', mediaId: 'media-song', track: 'music', start: 5, in: 0, duration: 20, volume: 1,
          fadeIn: 0, fadeOut: 0, loop: false }] });
      await h.addMusic({ mood: 'calm', seed: 4 });
      await h.addMusic({ mood: 'upbeat', seed: 11 });
      await h.preparationIdle();
      const { project } = h.getState();
      return { media: project.media, audio: project.audio };`, song);
    const composed = media.filter((m) => m.template === 'music');
    assert.deepEqual(composed.map((m) => [m.name, m.path, m.duration, m.status]), [
      ['Calm piano #4', path.join(cache, 'music_calm_4_30.wav'), 30, 'ready'],
      ['Upbeat drive #11', path.join(cache, 'music_upbeat_11_30.wav'), 30, 'ready'],
    ]);
    // The imported song (now ending at 25 s) stays; the first composed track has gone from the track,
    // and the new one ends with the 10 s of pictures, fading out, instead of running on over black.
    assert.deepEqual(audio.map((a) => [a.mediaId, a.start, a.duration, a.loop, a.fadeOut]), [
      ['media-song', 5, 20, false, 0],
      [composed[1].id, 0, 10, true, 2],
    ]);
    for (const { path: file } of composed) {
      const probed = ffprobe(file, 'format=duration:stream=codec_name,sample_rate,channels');
      assert.equal(Number(probed.format.duration), 30);
      assert.deepEqual(probed.streams, [{ codec_name: 'pcm_s16le', sample_rate: '44100', channels: 2 }]);
    }
  });

  test('a title card backdrop is written at the movie size and a style with music twice leaves one composed track', async () => {
    const result = await app.run(`${slideShow(12, { width: 1280, height: 720, fps: 30 })}
      await h.addBackdrop('sunburst', 3, 'Your Title');
      await new Promise((r) => setTimeout(r, 0));
      const afterBackdrop = h.getState();
      const style = h.quickMovieStyles.find((s) => s.id === 'wedding');
      await h.applyStyle(style, 'Our day', true);
      await h.applyStyle(style, 'Our day', true);
      await h.preparationIdle();
      const { project } = h.getState();
      return { backdrop: afterBackdrop.project.media[1], title: afterBackdrop.project.texts[0], selection: afterBackdrop.selection,
        time: afterBackdrop.time, music: project.audio, texts: project.texts.map((t) => t.text),
        toasts: h.toasts.map((t) => t.text) };`);
    assert.equal(result.backdrop.path, path.join(cache, 'backdrop_sunburst_3_1280x720.jpg'));
    const probed = ffprobe(result.backdrop.path, 'stream=codec_name,width,height');
    assert.deepEqual(probed.streams, [{ codec_name: 'mjpeg', width: 1280, height: 720 }]);
    assert.deepEqual([result.title.start, result.title.duration, result.selection.id, result.time], [12.2, 3.6, result.title.id, 13]);
    assert.equal(result.music.length, 1);
    assert.deepEqual(result.texts, ['Your Title', 'Our day', 'Happily ever after']);
    assert.equal(result.toasts.filter((t) => t === '"Wedding" style applied. Press Space to watch it.').length, 2);
  });

  test('the web view renders music as Chromium does, within rounding', async (t) => {
    // Between them: every lead sound but the bell, the arpeggio, all drums, swing and the reverb.
    const tunes = [['upbeat', 3, 12], ['lofi', 5, 12]];
    const webView = [];
    for (const [mood, seed, seconds] of tunes) {
      webView.push(await app.run('return await window.__tesselonGenerate.renderMusicSamples(...args)', mood, seed, seconds));
    }
    const { chromium } = createRequire(path.join(webDir, 'package.json'))('playwright-core');
    const browser = await chromium.launch({
      executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
    });
    t.after(() => browser.close());
    const page = await browser.newPage();
    await page.setContent('<!doctype html><title>music</title>');
    await page.addScriptTag({ content: await bundleModule(harnessEntry, { format: 'iife', name: 'tesselonTestBundle' }) });
    for (const [i, [mood, seed, seconds]] of tunes.entries()) {
      const reference = await page.evaluate((a) => window.__tesselonGenerate.renderMusicSamples(...a), [mood, seed, seconds]);
      for (const c of [0, 1]) {
        const ours = new Float32Array(Buffer.from(webView[i][c], 'base64').buffer.slice(0));
        const theirs = new Float32Array(Buffer.from(reference[c], 'base64').buffer.slice(0));
        assert.equal(ours.length, theirs.length);
        let worst = 0;
        let squares = 0;
        for (let j = 0; j < ours.length; j++) {
          const d = Math.abs(ours[j] - theirs[j]);
          worst = Math.max(worst, d);
          squares += d * d;
        }
        const rms = Math.sqrt(squares / ours.length);
        t.diagnostic(`${mood} #${seed} channel ${c}: largest difference ${worst.toExponential(2)}, rms ${rms.toExponential(2)}`);
        // The two engines share their audio code's lineage but round apart: on average within one
        // step of the 16-bit file the tune is stored as, and never more than -60 dB apart.
        assert.ok(rms < 1 / 32768, `${mood} channel ${c}: rms ${rms}`);
        assert.ok(worst < 1e-3, `${mood} channel ${c}: largest ${worst}`);
      }
    }
  });
});
