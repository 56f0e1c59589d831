// Crafted project files opened in the real program through the welcome dialog's Open button: no
// network request from a data: media path, an answer within seconds for a 100-hour item, and pipes
// named as media refused at once with a message while the rest is prepared.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { processesOf, sleep, startApp, until, waitForElement } from './harness.mjs';
import { ffmpeg, makeVideo } from './fixtures.mjs';


function media(id, filePath, kind, duration) {
  return {
    id, path: filePath, name: path.basename(filePath).slice(0, 60), kind, duration, width: kind === 'audio' ? 0 : 320,
    height: kind === 'audio' ? 0 : 240, rotation: 0, fps: kind === 'audio' ? 0 : 25, hasAudio: kind !== 'image', status: 'ready',
  };
}

const clip = (id, mediaId, out) => ({
  id, mediaId, in: 0, out, speed: 1, volume: 1, mute: false, fadeIn: 0, fadeOut: 0, transition: null,
  visual: { rotate: 0, straighten: 0, flipH: false, flipV: false, fit: 'blur', zoom: 1, panX: 0, panY: 0, look: 'none',
    brightness: 0, contrast: 1, saturation: 1, motion: 'none', stabilize: false },
});

function writeProject(file, name, fields) {
  writeFileSync(file, JSON.stringify({ version: 1, name, width: 640, height: 360, fps: 25, main: [], ...fields }));
}

/** Starts the program, opens the project with the welcome dialog's button and waits for its name in the header;
 * `answers` are the native dialogs' answers after the project's. */
async function openInProgram(projectFile, name, answers = []) {
  const app = await startApp({ dialogScript: [projectFile, ...answers], timeoutMs: 120_000 });
  await app.setWindowRect({ x: 0, y: 0, width: 1400, height: 920 });
  const button = await waitForElement(app, `//button[contains(normalize-space(.), 'Open a saved project')]`);
  const started = Date.now();
  await app.wd('POST', `/session/${app.session()}/element/${button}/click`, {});
  await until(() => app.exec(`return document.querySelector('header')?.textContent.includes(arguments[0]) &&
    !document.querySelector('[role="dialog"]') && !!document.querySelector('[data-track="main"] [data-block]');`, name),
  (shown) => shown, 'the opened project on the timeline', { timeoutMs: 120_000 });
  return { app, openedMs: Date.now() - started };
}

/** A web server on a loopback address that answers every request empty and records its path; closed after the test. */
async function requestStub(t, host) {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.end('');
  });
  await new Promise((done) => server.listen(0, host, done));
  t.after(() => server.close());
  return { requests, remote: `http://${host}:${server.address().port}` };
}

const toastTexts = (app) => app.exec(`return [...document.querySelectorAll('[role="status"] > *')].map((t) => t.textContent);`);

describe('crafted projects in the program', () => {
  let dir;
  let video;
  let smallOpenMs;
  before(() => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-hostile-'));
    video = makeVideo(path.join(dir, 'beach.mp4'), { seconds: 2 });
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  test('a data: playlist naming pieces on the network makes no request on Open and preparation', async (t) => {
    const { requests, remote } = await requestStub(t, '127.0.0.1');
    const playlist = `#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n${remote}/piece0.ts\n#EXT-X-ENDLIST\n`;
    const file = path.join(dir, 'playlist.tesselon');
    const hls = { ...media('mediahls0001', `data:application/vnd.apple.mpegurl;base64,${Buffer.from(playlist).toString('base64')}`, 'video', 2),
      status: 'processing' };
    const good = { ...media('mediagood001', video, 'video', 2), status: 'processing', thumb: `${remote}/thumb.jpg` };
    writeProject(file, 'Playlist', { media: [hls, good], main: [clip('mclip000001', hls.id, 2), clip('mclip000002', good.id, 2)] });
    const { app, openedMs } = await openInProgram(file, 'Playlist');
    smallOpenMs = openedMs;
    t.after(() => app.stop());
    // The local video is prepared; by then the playlist would have been read.
    await until(() => app.exec(`return document.querySelector('[data-block="mclip000002"]')?.textContent ?? '';`),
      (text) => !text.includes('preparing'), 'the local video to be prepared', { timeoutMs: 120_000 });
    await sleep(1000);
    await app.screenshot('data-playlist-opened');
    assert.deepEqual(requests, []);
    // The record with the playlist is left out, with its clip; the thumbnail address is made again.
    assert.equal(await app.exec(`return document.querySelectorAll('[data-track="main"] [data-block]').length;`), 1);
  });

  test('a project with a 100-hour item opens and shows its timeline within seconds', async (t) => {
    const song = path.join(dir, 'tone.m4a');
    ffmpeg('-f', 'lavfi', '-i', 'sine=d=2', song);
    const file = path.join(dir, 'long.tesselon');
    const music = media('medialong001', song, 'audio', 360000);
    writeProject(file, 'Hundred hours', {
      media: [media('mediavid0001', video, 'video', 2), music],
      main: [clip('mclip000001', 'mediavid0001', 2)],
      audio: [{ id: 'along000001', mediaId: music.id, track: 'music', start: 0, in: 0, duration: 360000, volume: 0.7, fadeIn: 1,
        fadeOut: 2, loop: true }],
    });
    const { app, openedMs } = await openInProgram(file, 'Hundred hours');
    t.after(() => app.stop());
    console.log(`# 100-hour project: Open answered and the timeline showed after ${openedMs} ms (load ${loadavg()[0].toFixed(1)}; ` +
      `a 4-second project: ${smallOpenMs} ms)`);
    // Generous, for a machine shared with builds: only a hang (before the timeline drew only what
    // is in view, no answer within four minutes) fails.
    assert.ok(openedMs < 60_000, `${openedMs} ms`);
    const ticks = await app.exec(`return document.querySelectorAll('[data-ruler] > div').length;`);
    assert.ok(ticks < 200, `${ticks} ticks drawn`);
    await app.screenshot('hundred-hours-opened');
  });

  test('a project with damaged records opens with every clip, says what was repaired where, and asks before saving over it', async (t) => {
    const photo = path.join(dir, 'sunset.jpg');
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=640x360', '-frames:v', '1', photo);
    const file = path.join(dir, 'damaged.tesselon');
    const good = clip('mclip000001', 'mediavid0001', 2);
    const { visual: _lost, ...withoutVisual } = clip('mclip000002', 'mediaphoto01', 3);
    const unknown = { ...clip('mclip000003', 'mediavid0001', 2), transition: { kind: 'spiral', duration: 0.5 } };
    unknown.visual = { ...unknown.visual, look: 'sparkle', fit: 'crop', motion: 'spin' };
    const { mediaId: _none, ...withoutMedia } = clip('mclip000004', 'mediavid0001', 2);
    writeProject(file, 'Damaged', {
      media: [media('mediavid0001', video, 'video', 2), { ...media('mediaphoto01', photo, 'image', 0), width: undefined },
        { ...media('mediaholo001', video, 'video', 2), kind: 'hologram' }],
      main: [good, withoutVisual, unknown, withoutMedia],
      texts: [{ id: 'tdamaged001', start: 0, duration: 4, text: 'Old file', role: 'title',
        style: { font: 'Fancy Font', size: 0.1, color: 'url(x)' } }],
    });
    const saved = readFileSync(file, 'utf8');
    const copy = path.join(dir, 'damaged copy.tesselon');
    // Answers after the project's: Cancel to "replace the opened file?", then the copy's name.
    const { app } = await openInProgram(file, 'Damaged', [false, copy]);
    t.after(() => app.stop());
    const messages = await until(() => toastTexts(app), (texts) => texts.some((text) => text.includes('Put back to their defaults')),
      'the message about the repairs', { timeoutMs: 60_000 });
    const message = messages.find((text) => text.includes('Put back to their defaults'));
    // The inspector's words, and which clip and title by place and name.
    for (const words of ['File details in file 2 “sunset.jpg”', 'Look and framing in clip 2 “sunset.jpg”',
      'Fit to the frame, Look, Movement and Transition in clip 3 “beach.mp4”', 'and 1 more record',
      '1 media file of a kind this version of Tesselon does not know', '1 clip naming no file to show']) {
      assert.ok(message.includes(words), `${words} in: ${message}`);
    }
    await app.screenshot('damaged-project-toast');

    // The whole report, again, from the header.
    await app.run(`[...document.querySelectorAll('header button')].find((b) => b.textContent.includes('What changed')).click();`);
    const report = await until(() => app.exec(`return [...document.querySelectorAll('[data-testid="open-report"] li')].map((l) => l.textContent);`),
      (lines) => lines.length > 0, 'the report dialog');
    const title = report.find((line) => line.endsWith('in title 1 “Old file”')) ?? '';
    assert.ok(title.startsWith('Font, ') && title.includes('Text colour') && !title.includes('Size'), report.join(' | '));
    await app.screenshot('damaged-project-report');
    await app.run(`document.querySelector('[role="dialog"] button[aria-label="Close"]').click();`);

    // The first save asks before writing over the opened file; Cancel saves a copy and keeps the file.
    await app.run(`[...document.querySelectorAll('header button')].find((b) => b.textContent.startsWith('Save')).click();`);
    await until(() => existsSync(copy), Boolean, 'the copy to be saved');
    assert.equal(readFileSync(file, 'utf8'), saved);
    assert.equal(JSON.parse(readFileSync(copy, 'utf8')).main.length, 3);
    assert.deepEqual(await app.exec(`return [...document.querySelectorAll('[data-track="main"] [data-block]')].map((b) => b.dataset.block);`),
      ['mclip000001', 'mclip000002', 'mclip000003']);
    await until(() => app.exec(`return document.querySelector('[data-block="mclip000002"]')?.textContent ?? '';`),
      (text) => !text.includes('preparing'), 'the repaired photo to be prepared again', { timeoutMs: 120_000 });
    await app.screenshot('damaged-project-opened');
  });

  test('a project from a newer version is named as such, and the editor keeps what it had', async (t) => {
    const file = path.join(dir, 'newer.tesselon');
    writeFileSync(file, JSON.stringify({ version: 2, name: 'From the future', main: [], media: [] }));
    const app = await startApp({ dialogScript: [file], timeoutMs: 120_000 });
    t.after(() => app.stop());
    const button = await waitForElement(app, `//button[contains(normalize-space(.), 'Open a saved project')]`);
    await app.wd('POST', `/session/${app.session()}/element/${button}/click`, {});
    const messages = await until(() => toastTexts(app), (texts) => texts.length > 0, 'the message about the file', { timeoutMs: 60_000 });
    assert.match(messages[0], /^This project was made by a newer version of Tesselon/);
    assert.equal(await app.exec(`return document.querySelector('[data-testid="movie-summary"] span').textContent;`), 'My movie');
  });

  for (const [form, background] of [
    ['url()', (remote) => `url("${remote}/bg-leak")`],
    ['image-set', (remote) => `-webkit-image-set(url("${remote}/bg-leak-set") 1x)`],
  ]) {
    test(`a background given as ${form} is not fetched on Open`, async (t) => {
      // Another loopback address than the media server's, as a page on the network would be.
      const { requests, remote } = await requestStub(t, '127.0.0.2');
      const file = path.join(dir, 'background.tesselon');
      writeProject(file, 'Backdrop', {
        background: background(remote),
        media: [media('mediavid0001', video, 'video', 2)], main: [clip('mclip000001', 'mediavid0001', 2)],
      });
      const { app } = await openInProgram(file, 'Backdrop');
      t.after(() => app.stop());
      // The preview is on screen with its style applied; any fetch that style started would reach
      // the stub within moments, and none may come.
      const style = () => app.exec(`const style = getComputedStyle(document.querySelector('[data-testid="preview-canvas"]'));
        return [style.backgroundColor, style.backgroundImage];`);
      await until(style, (value) => Array.isArray(value), 'the preview canvas', { timeoutMs: 60_000 });
      await until(() => requests.length, (n) => n > 0, 'a request', { timeoutMs: 3000 }).then(
        () => assert.fail(`the web view fetched ${requests.join(', ')}`), (error) => assert.match(error.message, /^a request: still 0/));
      assert.deepEqual(await style(), ['rgb(0, 0, 0)', 'none']);
      await app.screenshot(`background-${form === 'url()' ? 'url' : 'image-set'}`);
    });
  }

  test('local playlists that never end are refused at once, and a video added later is prepared at once', async (t) => {
    // Pieces beside the playlists, named by them: an HLS playlist with no end tag, and an ffconcat
    // list repeating one piece 20,000 times. The project claims an hour for each.
    ffmpeg('-i', video, '-c', 'copy', '-f', 'mpegts', path.join(dir, 'piece.ts'));
    const live = path.join(dir, 'live.mp4');
    writeFileSync(live, '#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\npiece.ts\n');
    const loop = path.join(dir, 'loop.mp4');
    writeFileSync(loop, `ffconcat version 1.0\n${'file piece.ts\n'.repeat(20_000)}`);
    const later = makeVideo(path.join(dir, 'later.mp4'), { seconds: 2 });
    const file = path.join(dir, 'endless.tesselon');
    const records = [{ ...media('medialive001', live, 'video', 3600), status: 'processing' },
      { ...media('medialoop001', loop, 'video', 3600), status: 'processing' }];
    writeProject(file, 'Endless', { media: records, main: records.map((m, i) => clip(`mclip00000${i}`, m.id, 2)) });
    const app = await startApp({ dialogScript: [file, [later]], timeoutMs: 120_000 });
    t.after(() => app.stop());
    const button = await waitForElement(app, `//button[contains(normalize-space(.), 'Open a saved project')]`);
    const opened = Date.now();
    await app.wd('POST', `/session/${app.session()}/element/${button}/click`, {});
    await until(() => app.exec(`return document.querySelectorAll('[data-media-tile]').length;`), (n) => n === 2, 'the opened project');
    // A normal video added now goes straight through the queue: the playlists hold no place in it.
    const add = await waitForElement(app, `//button[normalize-space(.)="＋ Add photos, videos, music"]`);
    const added = Date.now();
    await app.wd('POST', `/session/${app.session()}/element/${add}/click`, {});
    await until(() => app.exec(`return [...document.querySelectorAll('[data-media-tile]')].map((t) => t.textContent);`),
      (tiles) => tiles.length === 3 && tiles[2].includes('later.mp4') && !tiles[2].includes('preparing'), 'the later video prepared',
      { timeoutMs: 90_000 });
    const laterMs = Date.now() - added;
    const messages = await until(() => toastTexts(app), (texts) => texts.filter((text) => text.includes('is a playlist')).length === 2,
      'the two refusals', { timeoutMs: 30_000 });
    assert.ok(messages.includes('"live.mp4" is a playlist that names other files, not a video or sound file. Add the files it names instead.'),
      messages.join('\n'));
    // No FFmpeg reads either playlist (the later video's waveform may still be made).
    const reading = processesOf(app.home, 'ffmpeg').map((pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8'))
      .filter((command) => command.includes(live) || command.includes(loop));
    assert.deepEqual(reading, []);
    console.log(`# never-ending local playlists: Open to a later video prepared ${Date.now() - opened} ms; ` +
      `the later video took ${laterMs} ms from Add`);
    await app.screenshot('endless-playlists-refused');
  });

  test('two pipes named as media are refused at once with a message, and the rest is prepared', async (t) => {
    const pipes = ['first.mp4', 'second.mp4'].map((name) => path.join(dir, name));
    for (const pipe of pipes) execFileSync('mkfifo', [pipe]);
    const file = path.join(dir, 'pipes.tesselon');
    const records = [...pipes.map((pipe, i) => ({ ...media(`mediapipe00${i}`, pipe, 'video', 3), status: 'processing' })),
      { ...media('mediagood001', video, 'video', 2), status: 'processing' }];
    writeProject(file, 'Pipes', { media: records, main: records.map((m, i) => clip(`mclip00000${i}`, m.id, 2)) });
    const { app } = await openInProgram(file, 'Pipes');
    t.after(() => app.stop());
    const messages = await until(() => toastTexts(app), (texts) => texts.filter((text) => text.includes('pipe or a device')).length === 2,
      'the two refusals', { timeoutMs: 60_000 });
    assert.ok(messages.some((text) => text.includes('"first.mp4" is not a file Tesselon can read')), messages.join('\n'));
    await until(() => app.exec(`return document.querySelector('[data-block="mclip000002"]')?.textContent ?? '';`),
      (text) => !text.includes('preparing'), 'the real video to be prepared after them', { timeoutMs: 120_000 });
    await app.screenshot('pipes-refused');
  });
});
