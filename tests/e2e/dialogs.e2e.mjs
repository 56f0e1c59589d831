// The welcome dialog, help and the guided tour in the real program: the first thing shown, carrying
// on with the last run's autosave, F1, and the tour's five steps in the wide layout.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { sleep, startApp, waitForElement } from './harness.mjs';


/** Real clicks and keys through WebDriver. */
function driver(app) {
  const session = () => `/session/${app.session()}`;
  return {
    waitFor: (xpath, timeoutMs) => waitForElement(app, xpath, timeoutMs),
    async click(xpath) {
      const element = await this.waitFor(xpath);
      // A button at the foot of a scrolling dialog body is brought into view first.
      await app.exec('arguments[0].scrollIntoView({ block: "center" });', { 'element-6066-11e4-a52e-4f735466cecf': element });
      await app.wd('POST', `${session()}/element/${element}/click`, {});
    },
    async press(key) {
      await app.wd('POST', `${session()}/actions`, {
        actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
      });
      await app.wd('DELETE', `${session()}/actions`);
    },
  };
}

const heading = (text) => `//*[@role='dialog']//h2[normalize-space(.)='${text}']`;
const buttonNamed = (text) => `//button[normalize-space(.)='${text}']`;
const F1 = '\uE031';

describe('a start after a run that left unsaved work', () => {
  let app;
  let ui;
  let dataHome;
  const workFolder = () => path.join(dataHome, 'com.halvenmark.tesselon', 'work');
  before(async () => {
    dataHome = mkdtempSync(path.join(tmpdir(), 'tesselon-dialogs-'));
    mkdirSync(workFolder(), { recursive: true });
    // What the last run's autosave held: a project with one title.
    const lastRun = {
      version: 1, name: 'Trip to the sea', width: 3840, height: 2160, fps: 30, background: '#000000', duckMusic: true,
      normalize: true, media: [], main: [], overlays: [], audio: [],
      texts: [{ id: 'text-sea', start: 0, duration: 4, text: 'By the sea', role: 'title', style: {
        font: 'Segoe UI', size: 0.09, weight: 800, italic: false, color: '#ffffff', outline: null, outlineWidth: 0.06,
        shadow: true, box: null, boxOpacity: 0.55, align: 'center', x: 0.5, y: 0.5, uppercase: false, spacing: 0, anim: 'fade' } }],
    };
    writeFileSync(path.join(workFolder(), 'autosave.tesselon'), JSON.stringify(lastRun));
    app = await startApp({ env: { XDG_DATA_HOME: dataHome, BROWSER: 'true' } });
    ui = driver(app);
  });
  after(async () => {
    await app?.stop();
    rmSync(dataHome, { recursive: true, force: true });
  });

  test('the welcome dialog is the first thing shown, and "Carry on" restores that work', async () => {
    await ui.waitFor(heading('Welcome to Tesselon'));
    // It shows once the host's tool survey has named the work folder: slow on a busy machine.
    await ui.waitFor(buttonNamed('↺ Carry on where I left off last time'), 180000);
    await app.screenshot('welcome');
    const kept = readFileSync(path.join(workFolder(), 'previous-autosave.tesselon'), 'utf8');
    assert.equal(JSON.parse(kept).name, 'Trip to the sea');

    await ui.click(buttonNamed('↺ Carry on where I left off last time'));
    await ui.waitFor("//*[@data-testid='movie-summary']/span[normalize-space(.)='Trip to the sea']");
    assert.equal(await app.exec(`return document.querySelector('[role="dialog"]') === null;`), true);
    await app.screenshot('carried-on');
  });

  test('F1 opens help', async () => {
    await ui.press(F1);
    await ui.waitFor(heading('Help and shortcuts'));
    const shown = await app.exec(`return {
      keys: document.querySelectorAll('[data-testid="shortcuts"] kbd').length,
      card: document.querySelector('.hvu-card h3')?.textContent ?? null,
      notice: [...document.querySelectorAll('section p')].map((p) => p.textContent).join(' ') };`);
    assert.equal(shown.keys, 14);
    assert.equal(shown.card, 'Updates');
    assert.match(shown.notice, /^Tesselon exports with FFmpeg \d+\.\d+\S* \(ffmpeg\.org\), a separate program that Tesselon finds on this system (at \/|on its search path)/);
    await app.screenshot('help');
  });

  test('the tour, started again from help, walks all five steps in the wide layout', async () => {
    await ui.click(buttonNamed('🧭 Take the guided tour again'));
    const titles = [];
    for (let step = 1; step <= 5; step++) {
      await ui.waitFor(`//*[@data-testid='tour']//h3[starts-with(., '${step}.')]`);
      await sleep(300); // let the web view paint the step before the screenshot
      const card = await app.exec(`const card = document.querySelector('[data-testid="tour"] [role="dialog"]');
        return { title: card.querySelector('h3').textContent, width: innerWidth };`);
      titles.push(card.title);
      assert.ok(card.width >= 700, `the wide layout (${card.width} px)`);
      await app.screenshot(`tour-${step}`);
      await ui.click(buttonNamed(step < 5 ? 'Next' : 'Start editing'));
    }
    assert.deepEqual(titles, ['1. Your files and templates', '2. Preview', '3. Timeline', '4. Fix and style the selected clip', '5. Export']);
    assert.equal(await app.exec(`return document.querySelector('[data-testid="tour"]') === null;`), true);
  });
});
