// The title and movie panels in the real program: a title added from the timeline is selected, its
// words are typed into the inspector with real key presses, the preview draws them and one undo
// takes them all back; with nothing selected, the movie panel's size list and frame-rate buttons
// reshape the preview and change the header's summary.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startApp, until as waitUntil, waitForElement } from './harness.mjs';


/** The box around the bright (title) pixels of the preview canvas, in canvas pixels. */
const brightBox = `
  const c = document.querySelector('[data-testid="preview-canvas"]');
  const { data, width, height } = c.getContext('2d').getImageData(0, 0, c.width, c.height);
  let left = width, right = -1, top = height, bottom = -1;
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) {
    const i = (y * width + x) * 4;
    if (data[i] > 200 && data[i + 1] > 200 && data[i + 2] > 200) {
      left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
  }
  return right < 0 ? null : { width: right - left + 1, height: bottom - top + 1, canvas: [width, height] };`;

describe('title and movie panels in the program', () => {
  let app;
  /** The bright box of the title before its words were typed. */
  let oneLine;
  before(async () => {
    app = await startApp({ timeoutMs: 120000 });
    await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
  });
  after(() => app?.stop());

  // Generous: on a loaded machine the web view may paint only a few frames a second.
  const until = (body, what, { args = [], ms = 90000 } = {}) => waitUntil(() => app.exec(body, ...args), Boolean, what, { timeoutMs: ms });

  /** A WebDriver element click: the pointer pressed and released over it, as the user would. */
  async function click(xpath) {
    await app.wd('POST', `/session/${app.session()}/element/${await waitForElement(app, xpath)}/click`, {});
  }

  /** Real key presses, one down and up per key; `ctrl` holds Control around them. */
  async function pressKeys(keys, { ctrl = false } = {}) {
    const strokes = [...keys].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
    const control = '\uE009';
    const actions = ctrl ? [{ type: 'keyDown', value: control }, ...strokes, { type: 'keyUp', value: control }] : strokes;
    await app.wd('POST', `/session/${app.session()}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await app.wd('DELETE', `/session/${app.session()}/actions`);
  }

  const inspector = `//*[@data-region='inspector']`;

  test('a title added from the timeline shows its panel and is drawn in the preview', async () => {
    await until(`return document.querySelector('[data-dialog]')?.dataset.dialog === 'welcome';`, 'the welcome dialog');
    await click(`//*[@role='dialog']//button[@aria-label='Close']`);
    await click(`//*[@data-tour='timeline']//button[normalize-space(.)='Ｔ Title']`);
    await until(`return document.querySelector('[data-region="inspector"] textarea')?.value === 'My Movie';`, 'the title panel');
    // Shown at once, so the picture at the playhead (0 s) holds the whole title.
    await click(`${inspector}//button[normalize-space(.)='None']`);
    oneLine = await until(brightBox, 'the title drawn');
    await app.screenshot('title-before-typing');
  });

  test('words typed with real key presses are drawn', async () => {
    await click(`${inspector}//textarea`);
    await pressKeys('a', { ctrl: true });
    await pressKeys('Hello\uE007Tesselon');
    assert.equal(await app.exec(`return document.querySelector('[data-region="inspector"] textarea').value;`), 'Hello\nTesselon');
    // Two lines: the drawn words are about twice as tall as the one line before.
    const twoLines = await until(`const b = (() => { ${brightBox} })(); return b && b.height > arguments[0] * 1.6 ? b : null;`, 'two lines drawn', {
      args: [oneLine.height],
    });
    assert.ok(twoLines.height > oneLine.height * 1.6, `${JSON.stringify(oneLine)} -> ${JSON.stringify(twoLines)}`);
    await app.screenshot('title-after-typing');
  });

  test('the typed words are one undo step', async () => {
    const words = `return document.querySelector('[data-region="inspector"] textarea').value;`;
    await click(`//*[@data-tour='timeline']//button[normalize-space(.)='↶']`);
    assert.equal(await until(`const w = (() => { ${words} })(); return w === 'My Movie' && w;`, 'the words undone'), 'My Movie');
    await click(`//*[@data-tour='timeline']//button[normalize-space(.)='↷']`);
    assert.equal(await until(`const w = (() => { ${words} })(); return w !== 'My Movie' && w;`, 'the words redone'), 'Hello\nTesselon');
  });

  test('with nothing selected, the movie panel reshapes the preview and sets the frame rate', async () => {
    // A press on an empty part of a sound row deselects (and moves the playhead to about 1 s, where the title still shows).
    const point = await app.exec(`const r = document.querySelector('[data-track="music"]').getBoundingClientRect(); return [Math.round(r.left + 60), Math.round(r.top + r.height / 2)];`);
    await app.wd('POST', `/session/${app.session()}/actions`, {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', x: point[0], y: point[1], origin: 'viewport', duration: 0 }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
      }],
    });
    await app.wd('DELETE', `/session/${app.session()}/actions`);
    await until(`return document.querySelector('[data-region="inspector"]').textContent.includes('Nothing selected');`, 'the movie panel');
    await click(`${inspector}//select[@aria-label='Picture size and shape']/option[@value='1080x1920']`);
    await click(`${inspector}//button[normalize-space(.)='25']`);
    const summary = await until(
      `const s = document.querySelector('header [data-testid="movie-summary"]').textContent; return s.includes('1080×1920') ? s : null;`,
      'the summary',
    );
    assert.equal(summary, 'My movie · 1080×1920 · 25 fps');
    const shown = await until(
      `const c = document.querySelector('[data-testid="preview-canvas"]'); const b = c.getBoundingClientRect();
       return b.height > b.width * 1.5 && c.height > c.width ? { canvas: [c.width, c.height] } : null;`,
      'a vertical preview',
    );
    assert.ok(shown.canvas[1] > shown.canvas[0]);
    assert.equal(await app.exec(`return document.querySelector('[data-region="inspector"] select').selectedOptions[0].textContent;`), 'Vertical 1080 9:16 · 1080×1920');
    await until(brightBox, 'the title drawn on the vertical frame');
    await app.screenshot('movie-vertical-25fps');
  });
});
