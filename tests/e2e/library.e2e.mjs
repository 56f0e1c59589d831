// The library panel in the real program: files added through the native dialog (scripted answers)
// become tiles with the host's thumbnails and waveforms, "Add all unused" puts them on the
// timeline, a Quick Movie style with music is applied, and the saved project shows the tracks and
// the photos' working copies.
// Every tab is photographed on the way.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ffmpeg, makeVideo } from './fixtures.mjs';
import { closeWelcome, startApp, until as waitUntil } from './harness.mjs';


// Generous: preparation and composing run on a machine shared with other suites.
const until = (read, accept, what) => waitUntil(read, accept, what, { timeoutMs: 180000, everyMs: 200 });

const tiles = `return [...document.querySelectorAll('[data-media-tile]')].map((tile) => {
  const img = tile.querySelector('img');
  return { text: tile.textContent, src: img ? img.src.slice(0, 30) : null, loaded: img ? img.complete && img.naturalWidth > 0 : false };
});`;

describe('the library in the program', () => {
  let app;
  let dir;
  let files;
  let saved;

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-library-'));
    const file = (name) => path.join(dir, name);
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=1200x800', '-frames:v', '1', '-q:v', '3', file('garden.jpg'));
    ffmpeg('-f', 'lavfi', '-i', 'color=c=0x2050d0:s=600x900', '-frames:v', '1', file('portrait.png'));
    // The web view cannot decode TIFF: it reaches the picture workers through FFmpeg's conversion.
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=400x300', '-frames:v', '1', file('scan.tif'));
    makeVideo(file('walk.mp4'), { seconds: 3, size: '640x360' });
    ffmpeg('-f', 'lavfi', '-i', 'sine=f=330:d=5', file('birds.wav'));
    files = ['garden.jpg', 'portrait.png', 'scan.tif', 'walk.mp4', 'birds.wav'].map(file);
    saved = file('Holiday.tesselon');
    app = await startApp({ dialogScript: [files, saved], timeoutMs: 240000, scriptTimeoutMs: 240000 });
    await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
    await closeWelcome(app);
  });
  after(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  /** A real click (WebDriver's element click) on the first element the XPath finds. */
  async function click(xpath) {
    const found = await app.wd('POST', `/session/${app.session()}/element`, { using: 'xpath', value: xpath });
    await app.wd('POST', `/session/${app.session()}/element/${Object.values(found)[0]}/click`, {});
  }
  const clickButton = (text) => click(`//button[normalize-space(.)="${text}"]`);
  const openTab = async (label) => {
    await clickButton(label);
    await until(() => app.exec(`return document.querySelector('[data-tour="library"]').dataset.libraryTab;`), Boolean, label);
  };

  test('the empty My files tab', async () => {
    const text = await app.exec(`return document.querySelector('[data-tour="library"]').textContent;`);
    assert.match(text, /Drop files here from Explorer\./);
    assert.doesNotMatch(text, /Browser preview/);
    await app.screenshot('library-empty');
  });

  test('files added through the dialog become tiles with the host\'s thumbnails and waveform', async () => {
    await clickButton('＋ Add photos, videos, music');
    const ready = await until(
      () => app.exec(tiles),
      (list) => list.length === 5 && list.every((t) => t.loaded && !t.text.includes('preparing…')),
      'five prepared tiles',
    );
    assert.deepEqual(ready.map((t) => t.text.replace(/[＋✕]/g, '')), ['garden.jpg', 'portrait.png', 'scan.tif', 'walk.mp400:03', 'birds.wav00:05']);
    // Photos carry their thumbnail in the record (a PNG one keeps its clear parts); the video's
    // thumbnail and the sound's waveform are files of the work folder, served by the host's media server.
    assert.deepEqual(ready.map((t) => /^data:image\/(jpeg|png)/.exec(t.src)?.[1] ?? (t.src.startsWith('http://127.0.0.1:') ? 'server' : t.src)),
      ['jpeg', 'png', 'jpeg', 'server', 'server']);
    await app.screenshot('library-my-files');
  });

  test('"Add all unused" puts the photos and the video on the main track', async () => {
    await clickButton('Add all unused to the movie');
    await until(() => app.exec(`return document.querySelectorAll('[data-track="main"] [data-block]').length;`), (n) => n === 4, 'four clips');
  });

  test('a Quick Movie style with music, then the saved project\'s tracks', async () => {
    await openTab('✨ Quick Movie');
    await click(`//button[contains(., "Travel")]`);
    assert.equal(await app.exec(`return document.querySelector('input[placeholder="Opening title (optional)"]').value;`), 'My movie');
    await clickButton('✨ Make my Travel movie');
    await until(() => app.exec(`return [...document.querySelectorAll('button')].some((b) => b.textContent === '✨ Make my Travel movie' && !b.disabled);`),
      Boolean, 'the style applied');
    await app.screenshot('library-quick-movie');
    await app.wd('POST', `/session/${app.session()}/actions`, {
      actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: '\uE009' }, { type: 'keyDown', value: 's' },
        { type: 'keyUp', value: 's' }, { type: 'keyUp', value: '\uE009' }] }],
    });
    await app.wd('DELETE', `/session/${app.session()}/actions`);
    const project = await until(() => JSON.parse(readFileSync(saved, 'utf8')), (p) => p.audio.length > 0, 'the saved project');
    const byId = new Map(project.media.map((m) => [m.id, m]));
    assert.deepEqual(project.main.map((c) => byId.get(c.mediaId).name), ['garden.jpg', 'portrait.png', 'scan.tif', 'walk.mp4']);
    assert.deepEqual(project.main.map((c) => c.visual.look), ['vivid', 'vivid', 'vivid', 'vivid']);
    assert.deepEqual(project.main.map((c) => c.transition?.kind ?? null), [null, 'slideleft', 'fade', 'slideup']);
    assert.equal(project.texts[0].text, 'My movie');
    // The photos' working copies, made on the page's picture workers, are whole pictures on disk.
    const copies = ['garden.jpg', 'portrait.png', 'scan.tif'].map((name) => {
      const { work } = project.media.find((m) => m.name === name);
      const [stream] = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-print_format', 'json', '-show_entries',
        'stream=codec_name,width,height', work], { encoding: 'utf8' })).streams;
      return [name, stream.codec_name, stream.width, stream.height];
    });
    assert.deepEqual(copies, [['garden.jpg', 'mjpeg', 1200, 800], ['portrait.png', 'png', 600, 900], ['scan.tif', 'mjpeg', 400, 300]]);
    const music = project.audio.map((a) => [a.track, byId.get(a.mediaId).template, byId.get(a.mediaId).kind]);
    assert.deepEqual(music, [['music', 'music', 'audio']]);
  });

  test('the other tabs', async () => {
    await openTab('🖼 Backdrops');
    await until(() => app.exec(`return document.querySelectorAll('[data-backdrop] canvas').length;`), (n) => n === 12, 'twelve backdrops');
    await app.screenshot('library-backdrops');
    await clickButton('Title cards');
    await app.screenshot('library-title-cards');
    await clickButton('Animated');
    await app.screenshot('library-animated');
    await openTab('Ｔ Titles');
    await app.screenshot('library-titles');
    await openTab('♫ Music');
    await app.screenshot('library-music');
    // A transition in front of the selected second clip, from the Transitions tab.
    await app.run(`document.querySelectorAll('[data-track="main"] [data-block]')[1].dispatchEvent(
      new PointerEvent('pointerdown', { bubbles: true, pointerId: 1, button: 0, clientX: 0, clientY: 0 }));
      window.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, pointerId: 1, button: 0, clientX: 0, clientY: 0 }));`);
    await openTab('⇄ Transitions');
    await clickButton('Wipe left');
    await until(() => app.exec(`return document.querySelector('[data-transition][aria-pressed="true"]')?.textContent ?? null;`),
      (t) => t === 'Wipe left', 'the chosen transition');
    await app.screenshot('library-transitions');
  });
});

// A photo whose file is cut short imports, fails its preparation and is marked on its tile; the
// welcome's "place them on the timeline" leaves it out, and its tile does not add it either.
describe('a photo that cannot be read', () => {
  let app;
  let dir;

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-library-'));
    const file = (name) => path.join(dir, name);
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=100x100', '-frames:v', '1', file('whole.jpg'));
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=100x100', '-frames:v', '1', file('cut.jpg'));
    // Cut off where its picture data starts: the size is known, the picture cannot be decoded.
    const bytes = readFileSync(file('cut.jpg'));
    writeFileSync(file('cut.jpg'), bytes.subarray(0, bytes.indexOf(Buffer.from([0xff, 0xda]))));
    app = await startApp({ dialogScript: [[file('cut.jpg'), file('whole.jpg')]], timeoutMs: 240000 });
    await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
    await until(() => app.exec(`return document.querySelector('[data-dialog]')?.dataset.dialog ?? null;`), (d) => d === 'welcome', 'the editor');
  });
  after(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  const act = async (xpath, type) => {
    const found = await app.wd('POST', `/session/${app.session()}/element`, { using: 'xpath', value: xpath });
    const element = Object.values(found)[0];
    if (type === 'click') {
      await app.wd('POST', `/session/${app.session()}/element/${element}/click`, {});
      return;
    }
    const origin = { 'element-6066-11e4-a52e-4f735466cecf': element };
    await app.wd('POST', `/session/${app.session()}/actions`, {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', origin, x: 0, y: 0 },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }],
    });
    await app.wd('DELETE', `/session/${app.session()}/actions`);
  };
  const clips = () => app.exec(`return [...document.querySelectorAll('[data-track="main"] [data-block]')].map((b) => b.textContent);`);

  test('is not placed by the import, and its tile does not add it', async () => {
    await act('//button[contains(., "Add my photos and videos")]', 'click');
    const marked = await until(() => app.exec(tiles), (list) => list.length === 2 && list.every((t) => !t.text.includes('preparing…')),
      'two tiles, prepared or marked');
    assert.deepEqual(marked.map((t) => t.text.replace(/[＋✕]/g, '')), ['🖼cut.jpgcannot read', 'whole.jpg']);
    const placed = await until(clips, (list) => list.length > 0, 'the readable photo placed');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal((await clips()).length, 1, JSON.stringify(placed));
    await app.screenshot('library-unreadable');

    await act('//*[@data-media-tile][contains(., "cut.jpg")]', 'double-click');
    await until(() => app.exec('return document.body.textContent;'), (text) => text.includes('cut.jpg cannot be read: replace or remove it'),
      'the notice');
    assert.equal((await clips()).length, 1);
  });
});
