// The editor shell in the real program: the wide layout's sizes at the window's default and
// minimum sizes (with screenshots), the host's FFmpeg version in the footer, Ctrl+S through the
// native save dialog, and a file dragged onto the window landing on the main track.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { makeVideo } from './fixtures.mjs';
import { dragFiles, startApp, until } from './harness.mjs';

/** Sizes of the bars and regions, measured from the page. */
const measure = `
  const box = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
  const region = (name) => box(document.querySelector('[data-region="' + name + '"]'));
  return { window: [innerWidth, innerHeight], header: box(document.querySelector('header')),
    library: region('library'), preview: region('preview'), timeline: region('timeline'),
    inspector: region('inspector'), footer: box(document.querySelector('footer')),
    pageScrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth };`;

function expectedLayout(width, height, headerHeight) {
  const bodyHeight = height - headerHeight - 24;
  return {
    window: [width, height],
    header: [0, 0, width, headerHeight],
    library: [0, headerHeight, 340, bodyHeight],
    preview: [340, headerHeight, width - 660, bodyHeight - 300],
    timeline: [340, headerHeight + bodyHeight - 300, width - 660, 300],
    inspector: [width - 320, headerHeight, 320, bodyHeight],
    footer: [0, height - 24, width, 24],
    pageScrolls: false,
  };
}

const closeDialog = `document.querySelector('[role="dialog"] button[aria-label="Close"]')?.click();
  await new Promise((r) => setTimeout(r, 100)); return document.querySelector('[data-dialog]').dataset.dialog;`;

async function pressCtrl(app, key) {
  await app.wd('POST', `/session/${app.session()}/actions`, {
    actions: [
      {
        type: 'key',
        id: 'keyboard',
        actions: [{ type: 'keyDown', value: '\uE009' }, { type: 'keyDown', value: key }, { type: 'keyUp', value: key }, { type: 'keyUp', value: '\uE009' }],
      },
    ],
  });
  await app.wd('DELETE', `/session/${app.session()}/actions`);
}

const summary = `return document.querySelector('header [data-testid="movie-summary"]').textContent;`;

describe('the wide layout', () => {
  let app;
  before(async () => {
    app = await startApp({ timeoutMs: 120000 });
  });
  after(() => app?.stop());

  test('opens with the welcome dialog over the editor', async () => {
    await until(() => app.exec(`return document.querySelector('[data-dialog]')?.dataset.dialog ?? null;`), (d) => d === 'welcome', 'the dialog state');
    await app.screenshot('editor-welcome-1480x920');
    assert.equal(await app.run(closeDialog), '');
  });

  test('footer: the hint line and the version line of the host’s FFmpeg', async () => {
    const firstLine = execFileSync('ffmpeg', ['-version'], { encoding: 'utf8' }).split('\n')[0];
    const expected = firstLine.slice(0, firstLine.includes(' Copyright') ? firstLine.indexOf(' Copyright') : undefined);
    const texts = await until(
      () => app.exec(`return [...document.querySelector('footer').children].map((c) => c.textContent);`),
      (t) => t[1] !== '',
      'the footer',
    );
    assert.deepEqual(texts, ['Hover over anything to see what it does. Press F1 for help.', expected]);
    assert.match(expected, /^ffmpeg version \S+/);
  });

  for (const [width, height] of [
    [1480, 920],
    [1100, 680],
  ]) {
    test(`at ${width} x ${height}: header, columns of 340 and 320 px, a 300 px timeline, a 24 px footer`, async () => {
      await app.run(closeDialog);
      await app.setWindowRect({ x: 0, y: 0, width, height });
      const seen = await until(() => app.exec(measure), (m) => m.window[0] === width && m.window[1] === height, 'the window size');
      const headerHeight = seen.header[3];
      assert.ok(headerHeight >= 60 && headerHeight <= 100, `header height ${headerHeight}`);
      assert.deepEqual(seen, expectedLayout(width, height, headerHeight));
      await app.screenshot(`editor-wide-${width}x${height}`);
    });
  }
});

describe('saving and dropping', () => {
  let app;
  let dir;
  let saved;
  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-shell-'));
    saved = path.join(dir, 'Holiday.tesselon');
    app = await startApp({ dialogScript: [saved], timeoutMs: 120000 });
  });
  after(async () => {
    await app?.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  test('Ctrl+S on a new project saves through the native dialog; the summary ends with the path', async () => {
    await until(() => app.exec(`return document.querySelector('[data-dialog]') !== null;`), Boolean, 'the editor');
    await pressCtrl(app, 's');
    await until(() => app.exec(summary), (s) => s.endsWith(` · ${saved}`), 'the summary');
    assert.equal(await app.exec(summary), `My movie · 3840×2160 · 30 fps · ${saved}`);
    assert.equal(JSON.parse(readFileSync(saved, 'utf8')).name, 'My movie');
    assert.equal(await app.exec(`return [...document.querySelectorAll('header button')].some((b) => b.textContent === 'Save');`), true);
  });

  test('a file dragged onto the window lands on the main track', async () => {
    const video = makeVideo(path.join(dir, 'beach day.mp4'), { seconds: 2 });
    const { x, y } = await app.windowRect();
    const dialog = () => app.exec(`return document.querySelector('[data-dialog]').dataset.dialog;`);
    // On a heavily loaded display a synthetic drag is sometimes lost on the way: drag again then.
    for (let attempt = 1; ; attempt++) {
      try {
        await dragFiles([[x + 800, y + 420], [x + 760, y + 400], [x + 720, y + 390], [x + 680, y + 380], [x + 640, y + 370]], [video]);
        await until(dialog, (d) => d === '', 'the welcome dialog closed by the drop', { timeoutMs: 30000 });
        break;
      } catch (error) {
        if (attempt === 3) throw error;
      }
    }
    // Saved again without a question (the path is known) until the file shows where the clip went.
    const project = await until(
      async () => {
        await pressCtrl(app, 's');
        return JSON.parse(readFileSync(saved, 'utf8'));
      },
      (p) => p.main.length > 0,
      'the saved project',
    );
    await app.screenshot('editor-after-drop');
    assert.equal(project.main.length, 1);
    assert.equal(project.media.find((m) => m.id === project.main[0].mediaId)?.path, video);
  });
});
