// The inspector in the real program: a movie carried on from the last run's autosave, a clip
// selected on the timeline with a real click, its look, brightness, orientation and length changed
// through the clip panel with real clicks and key presses, and the preview's picture followed
// through every change and back through undo (screenshots before and after).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { sleep, startApp, waitForElement } from './harness.mjs';
import { ffmpeg } from './fixtures.mjs';


const keys = { Enter: '\uE007', End: '\uE010', Control: '\uE009' };

/** Real clicks and keys through WebDriver, and waiting for what the page shows. */
function driver(app) {
  const session = () => `/session/${app.session()}`;
  const keyActions = (actions) => app.wd('POST', `${session()}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
  return {
    waitFor: (xpath, timeoutMs) => waitForElement(app, xpath, timeoutMs),
    async until(body, accept, what, timeoutMs = 60000) {
      const end = Date.now() + timeoutMs;
      let last;
      for (;;) {
        last = await app.exec(body);
        if (accept(last)) return last;
        if (Date.now() > end) assert.fail(`${what}: still ${JSON.stringify(last)}`);
        await sleep(100);
      }
    },
    async click(xpath) {
      const element = await this.waitFor(xpath);
      await app.exec('arguments[0].scrollIntoView({ block: "center" });', { 'element-6066-11e4-a52e-4f735466cecf': element });
      await app.wd('POST', `${session()}/element/${element}/click`, {});
    },
    async press(...names) {
      await keyActions(names.flatMap((k) => [{ type: 'keyDown', value: k }, { type: 'keyUp', value: k }]));
      await app.wd('DELETE', `${session()}/actions`);
    },
    async type(text) {
      await this.press(...text);
    },
    async withCtrl(key) {
      await keyActions([{ type: 'keyDown', value: keys.Control }, { type: 'keyDown', value: key }, { type: 'keyUp', value: key }, { type: 'keyUp', value: keys.Control }]);
      await app.wd('DELETE', `${session()}/actions`);
    },
  };
}

/** Colours of the preview canvas at points given as fractions of its size. */
const previewColours = (points) => `
  const c = document.querySelector('[data-testid="preview-canvas"]');
  const ctx = c.getContext('2d');
  return ${JSON.stringify(points)}.map(([fx, fy]) => [...ctx.getImageData(Math.round(c.width * fx), Math.round(c.height * fy), 1, 1).data.slice(0, 3)]);`;

const isRed = ([r, g, b]) => r > 150 && g < 80 && b < 80;
const isBlue = ([r, g, b]) => b > 150 && r < 80 && g < 80;
const isGrey = ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) < 12 && r > 20;
const isBlack = ([r, g, b]) => r < 16 && g < 16 && b < 16;
const button = (face) => `//*[@data-tour='inspector']//button[normalize-space(.)='${face}']`;
const header = `return document.querySelector('[data-tour="inspector"] > div > div:nth-child(2)')?.textContent ?? '';`;

/** A photo clip whose record has every field a saved project carries. */
function photoClip(id, mediaId) {
  return {
    id, mediaId, in: 0, out: 4, speed: 1, volume: 1, mute: false, fadeIn: 0, fadeOut: 0, transition: null,
    visual: {
      rotate: 0, straighten: 0, flipH: false, flipV: false, fit: 'fit', zoom: 1, panX: 0, panY: 0, look: 'none',
      brightness: 0, contrast: 1, saturation: 1, motion: 'none', stabilize: false,
    },
  };
}

/** Starts the program on a throw-away home whose last run left this project in the autosave. */
async function startWithAutosave(project) {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'tesselon-inspector-'));
  const work = path.join(dataHome, 'com.halvenmark.tesselon', 'work');
  mkdirSync(work, { recursive: true });
  writeFileSync(path.join(work, 'autosave.tesselon'), JSON.stringify(project));
  const app = await startApp({ env: { XDG_DATA_HOME: dataHome }, timeoutMs: 120000 });
  await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
  const ui = driver(app);
  // The carry-on button shows once the host's tool survey has named the work folder.
  await ui.click("//button[normalize-space(.)='↺ Carry on where I left off last time']");
  await ui.waitFor(`//*[@data-testid='movie-summary']/span[normalize-space(.)='${project.name}']`);
  return { app, ui, dataHome };
}

describe('the clip panel', () => {
  let app;
  let ui;
  let dataHome;
  let dir;
  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-inspector-media-'));
    // A 16:9 photo, red on the left half and blue on the right, so turns and looks are easy to read.
    const photo = path.join(dir, 'halves.png');
    ffmpeg('-f', 'lavfi', '-i', 'color=c=0xd02020:s=400x450', '-f', 'lavfi', '-i', 'color=c=0x2020d0:s=400x450',
      '-filter_complex', 'hstack', '-frames:v', '1', photo);
    const media = { id: 'mediahalves', path: photo, name: 'halves.png', kind: 'image', duration: 0, width: 800, height: 450,
      rotation: 0, fps: 30, hasAudio: false, status: 'ready' };
    ({ app, ui, dataHome } = await startWithAutosave({
      version: 1, name: 'Two halves', width: 1920, height: 1080, fps: 30, background: '#000000', duckMusic: true,
      normalize: true, media: [media], main: [photoClip('mhalves', media.id)], texts: [], overlays: [], audio: [],
    }));
  });
  after(async () => {
    await app?.stop();
    for (const folder of [dataHome, dir]) if (folder) rmSync(folder, { recursive: true, force: true });
  });

  // Sample points: left and right of the middle, and above and below it.
  const points = [[0.25, 0.5], [0.75, 0.5], [0.5, 0.25], [0.5, 0.75]];
  const colours = () => app.exec(previewColours(points));
  // The left half's grey at the brightness the keys set, for the undo that takes it back.
  let brighter;

  test('a click on the clip shows its panel; the preview shows the photo as it is', async () => {
    await ui.click("//*[@data-block='mhalves']");
    await ui.waitFor("//*[@data-tour='inspector']//h3[normalize-space(.)='Fix orientation']");
    assert.equal(await app.exec(header), 'Photo · 800×450 · 4.0 s on the timeline');
    const [left, right] = await ui.until(previewColours(points), ([l, r]) => isRed(l) && isBlue(r), 'the photo in the preview', 120000);
    assert.ok(isRed(left) && isBlue(right));
    await app.screenshot('clip-panel-before');
  });

  test('a look, the brightness keys, a quarter turn and a typed length reach the preview', async () => {
    await ui.click(button('Black & white'));
    const [grey] = await ui.until(previewColours(points), ([l, r]) => isGrey(l) && isGrey(r), 'black and white');

    // Keyboard: a click on the slider's name gives it focus without moving it; End takes it to its top.
    await ui.click("//*[@data-tour='inspector']//label[.//input[@type='range']]//span[normalize-space(.)='Brightness']");
    await ui.press(keys.End);
    // The red half is lifted only in part: its red is already near the top before the grey.
    [brighter] = await ui.until(previewColours(points), ([l]) => isGrey(l) && l[0] > grey[0] + 10, 'a brighter picture');

    await ui.click(button('⟳ 90°'));
    // Turned clockwise: the left half is now on top, and the sides of the frame are empty.
    const turned = await ui.until(previewColours(points), ([l, r, top, bottom]) => isBlack(l) && isBlack(r) && isGrey(top) && isGrey(bottom), 'the quarter turn');
    assert.ok(turned[3][0] < turned[2][0], 'the darker blue half below the red');

    await ui.click("//*[@data-tour='inspector']//input[@type='number']");
    await ui.withCtrl('a');
    await ui.type('10');
    await ui.press(keys.Enter);
    await ui.until(header, (h) => h === 'Photo · 800×450 · 10.0 s on the timeline', 'the new length');
    await sleep(300); // a moment for the web view to paint before the screenshot
    await app.screenshot('clip-panel-after');
  });

  test('undo takes the four edits back one at a time', async () => {
    // Away from the number field, so Ctrl+Z goes to the editor, not the field's own text.
    await ui.click("//*[@data-block='mhalves']");
    const steps = [
      ['the length', async () => (await app.exec(header)).includes('4.0 s')],
      ['the turn', async () => { const [l, r] = await colours(); return isGrey(l) && isGrey(r); }],
      ['the brightness', async () => { const [l] = await colours(); return isGrey(l) && l[0] < brighter[0] - 10; }],
      ['the look', async () => { const [l, r] = await colours(); return isRed(l) && isBlue(r); }],
    ];
    for (const [what, undone] of steps) {
      await ui.withCtrl('z');
      const end = Date.now() + 60000;
      while (!(await undone())) {
        if (Date.now() > end) assert.fail(`undoing ${what}: ${JSON.stringify(await colours())} ${await app.exec(header)}`);
        await sleep(100);
      }
    }
    await app.screenshot('clip-panel-undone');
  });
  test('T adds a title the preview shows at once, and typing leaves the role buttons in sight', async () => {
    const whitePixels = `const c = document.querySelector('[data-testid="preview-canvas"]');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] > 230 && d[i + 1] > 230 && d[i + 2] > 230) n++;
      return n;`;
    assert.equal(await app.exec(whitePixels), 0);
    await ui.press('t');
    const words = "//*[@data-tour='inspector']//textarea[@aria-label='Your text']";
    await ui.waitFor(words);
    await ui.until(whitePixels, (n) => n > 100, 'the new white title in the preview');

    // The pointer rests on the text field long enough for its tooltip, then the user types.
    await ui.click(words);
    await sleep(900);
    await ui.withCtrl('a');
    await ui.type('Rome');
    await ui.until(`return document.querySelector('[aria-label="Your text"]').value;`, (v) => v === 'Rome', 'the typed words');
    // The tooltip layer lets the pointer through, so what covers a button is read from the boxes.
    const covered = await app.exec(`const tip = document.querySelector('[role="tooltip"]')?.getBoundingClientRect();
      const roles = [...document.querySelectorAll('[data-tour="inspector"] button[aria-pressed]')]
        .filter((b) => ['Title', 'Label', 'Subtitle'].includes(b.textContent.trim()));
      if (roles.length !== 3) return 'role buttons: ' + roles.length;
      if (!tip || tip.width === 0) return [];
      return roles.filter((b) => { const r = b.getBoundingClientRect();
        return r.left < tip.right && tip.left < r.right && r.top < tip.bottom && tip.top < r.bottom; }).map((b) => b.textContent.trim());`);
    assert.deepEqual(covered, []);
    // Every row's name shows whole beside the timeline.
    const cut = await app.exec(`return [...document.querySelectorAll('[data-track]')].map((row) => row.previousElementSibling.querySelector('span'))
      .filter((name) => { const box = name.parentElement.getBoundingClientRect(); const text = name.getBoundingClientRect();
        return name.scrollWidth > name.clientWidth || text.right > box.right || text.bottom > box.bottom || text.top < box.top; })
      .map((name) => name.textContent);`);
    assert.deepEqual(cut, []);
    await app.screenshot('title-added-and-typed');
  });
});
