// A keyboard-only user in the real program: the welcome dialog takes the focus at start-up, Tab and
// Shift+Tab never leave a modal dialog for the editor dimmed behind it, and closing a dialog gives
// the focus back to the control that opened it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startApp, until, waitForElement } from './harness.mjs';

const Tab = '\uE004';
const Shift = '\uE008';
const Control = '\uE009';

function keyboard(app) {
  const actions = async (list) => {
    await app.wd('POST', `/session/${app.session()}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions: list }] });
    await app.wd('DELETE', `/session/${app.session()}/actions`);
  };
  return {
    press: (key) => actions([{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }]),
    chord: (held, key) =>
      actions([{ type: 'keyDown', value: held }, { type: 'keyDown', value: key }, { type: 'keyUp', value: key }, { type: 'keyUp', value: held }]),
  };
}

/** Where the focus is: inside which dialog (by its heading), and the focused control's text. */
const focusNow = `const e = document.activeElement;
  const dialog = e?.closest('[role="dialog"]');
  return { dialog: dialog ? dialog.querySelector('h2')?.textContent ?? '' : null,
    text: (e?.getAttribute('aria-label') || e?.textContent || e?.tagName || '').trim().slice(0, 60), tag: e?.tagName ?? null };`;

describe('modal dialogs and the keyboard', () => {
  let app;
  let keys;
  before(async () => {
    app = await startApp({ timeoutMs: 120000 });
    keys = keyboard(app);
  });
  after(() => app?.stop());

  /** Presses Tab (or Shift+Tab) `count` times and returns where the focus was after each. */
  async function walk(count, { back = false } = {}) {
    const seen = [];
    for (let i = 0; i < count; i++) {
      await (back ? keys.chord(Shift, Tab) : keys.press(Tab));
      seen.push(await app.exec(focusNow));
    }
    return seen;
  }

  test('at start-up the welcome dialog has the focus, and one Tab reaches a welcome card', async () => {
    await waitForElement(app, `//*[@role='dialog']//h2[normalize-space(.)='Welcome to Tesselon']`);
    await until(() => app.exec(focusNow), (f) => f.dialog === 'Welcome to Tesselon', 'the focus in the welcome dialog');
    const [first] = await walk(1);
    assert.equal(first.dialog, 'Welcome to Tesselon');
    assert.match(first.text, /Show me around|Add my photos and videos|Start from templates|Open a saved project/);
    await app.screenshot('welcome-focus');
  });

  test('Tab and Shift+Tab go round the welcome dialog and never reach the editor behind it', async () => {
    for (const back of [false, true]) {
      const outside = (await walk(40, { back })).filter((f) => f.dialog !== 'Welcome to Tesselon');
      assert.deepEqual(outside, [], back ? 'Shift+Tab' : 'Tab');
    }
  });

  test('Ctrl+E from a header button: the export dialog holds the focus, and closing gives it back', async () => {
    await app.run(`document.querySelector('[role="dialog"] button[aria-label="Close"]').click();`);
    await until(() => app.exec(`return document.querySelector('[role="dialog"]') === null;`), Boolean, 'the welcome dialog to close');
    await app.exec(`[...document.querySelectorAll('header button')].find((b) => b.textContent.trim() === 'Open').focus();`);
    await keys.chord(Control, 'e');
    await until(() => app.exec(focusNow), (f) => f.dialog === 'Export your movie', 'the focus in the export dialog');
    const outside = [...(await walk(45)), ...(await walk(10, { back: true }))].filter((f) => f.dialog !== 'Export your movie');
    assert.deepEqual(outside, []);
    await app.screenshot('export-dialog-focus');

    await app.run(`document.querySelector('[role="dialog"] button[aria-label="Close"]').click();`);
    const back = await until(() => app.exec(focusNow), (f) => f.dialog === null && f.tag === 'BUTTON', 'the focus back on the opener');
    assert.equal(back.text, 'Open');
  });
});
