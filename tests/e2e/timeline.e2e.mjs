// The timeline panel in the real program, driven with real clicks and drags: Fit shows the whole
// movie from its start wherever the view stood, every toolbar control stays in reach from the
// narrowest window up, sounds playing together each keep a lane that can be read and grabbed, and
// a drag from the library carries its label without tooltips popping up over it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ffmpeg } from './fixtures.mjs';
import { sleep, startApp, until, waitForElement } from './harness.mjs';

const visual = {
  rotate: 0, straighten: 0, flipH: false, flipV: false, fit: 'fit', zoom: 1, panX: 0, panY: 0, look: 'none',
  brightness: 0, contrast: 1, saturation: 1, motion: 'none', stabilize: false,
};

function media(id, file, kind, duration) {
  const picture = kind !== 'audio';
  return {
    id, path: file, name: path.basename(file), kind, duration, width: picture ? 640 : 0, height: picture ? 360 : 0, rotation: 0,
    fps: 0, hasAudio: kind === 'audio', status: 'processing',
  };
}

const clip = (id, mediaId, out) => ({
  id, mediaId, in: 0, out, speed: 1, volume: 1, mute: false, fadeIn: 0, fadeOut: 0, transition: null, visual,
});

const sound = (id, mediaId, start) => ({
  id, mediaId, track: 'music', start, in: 0, duration: 6, volume: 0.8, fadeIn: 0, fadeOut: 0, loop: false,
});

/** Three photos making a 13 s movie, and three songs playing together on the music row. */
function writeProject(dir) {
  const photos = ['harbour', 'market', 'sunset'].map((name, i) => {
    const file = path.join(dir, `${name}.jpg`);
    ffmpeg('-f', 'lavfi', '-i', `testsrc2=s=640x360`, '-frames:v', '1', '-vf', `hue=h=${i * 90}`, file);
    return media(`mphoto00000${i}`, file, 'image', 0);
  });
  const songs = ['Morning song', 'Second song', 'Third song'].map((name, i) => {
    const file = path.join(dir, `${name}.wav`);
    ffmpeg('-f', 'lavfi', '-i', `sine=f=${300 + i * 100}:d=6`, file);
    return media(`msong000000${i}`, file, 'audio', 6);
  });
  const file = path.join(dir, 'Lanes.tesselon');
  writeFileSync(file, JSON.stringify({
    version: 1, name: 'Lanes', width: 1280, height: 720, fps: 30,
    media: [...photos, ...songs],
    main: [clip('mclip0000001', photos[0].id, 4), clip('mclip0000002', photos[1].id, 4), clip('mclip0000003', photos[2].id, 5)],
    audio: [sound('asong0000001', songs[0].id, 0), sound('asong0000002', songs[1].id, 1), sound('asong0000003', songs[2].id, 2)],
  }));
  return file;
}

describe('the timeline in the program', () => {
  let dir;
  let app;

  const wd = (method, route, body) => app.wd(method, `/session/${app.session()}${route}`, body);
  const element = (xpath) => waitForElement(app, xpath);
  const click = async (xpath) => wd('POST', `/element/${await element(xpath)}/click`, {});
  // The toolbar's zoom controls by the words or symbols they show.
  const shown = { 'Zoom out': '－', 'Fit whole movie': 'Fit', 'Zoom in': '＋' };
  const button = (tip) => `//*[@data-region='timeline']//button[normalize-space(.)='${shown[tip]}']`;
  const rect = (selector) => app.exec(`const r = document.querySelector(arguments[0])?.getBoundingClientRect();
    return r ? { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height } : null;`, selector);
  const zoomButtons = ['Zoom out', 'Fit whole movie', 'Zoom in'];
  /** Waits until the page has painted what it laid out, so a screenshot shows it. */
  const nextFrames = () => app.run(`await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));`);

  /** Pointer actions of one mouse; the button stays as the last action left it until `release`. */
  const mouse = (actions) => wd('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  const release = () => wd('DELETE', '/actions');
  const at = (x, y) => ({ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 50 });

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-timeline-'));
    const project = writeProject(dir);
    app = await startApp({ dialogScript: [project], timeoutMs: 120000 });
    await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
    await click(`//button[contains(normalize-space(.), 'Open a saved project')]`);
    await until(() => app.exec(`return !document.querySelector('[role="dialog"]') &&
      document.querySelectorAll('[data-track="main"] [data-block]').length === 3 &&
      ![...document.querySelectorAll('[data-media-tile]')].some((tile) => tile.textContent.includes('preparing'));`),
    Boolean, 'the opened project, prepared', { timeoutMs: 180000 });
  });
  after(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test('Fit shows the whole movie from its start after zooming in and scrolling to the end', async () => {
    await click(button('Zoom in'));
    await click(button('Zoom in'));
    await app.exec(`const area = document.querySelector('[data-testid="timeline-scroll"]'); area.scrollLeft = area.scrollWidth;`);
    await until(() => app.exec(`return document.querySelector('[data-testid="timeline-scroll"]').scrollLeft;`), (left) => left > 0,
      'the view scrolled to the right');
    await click(button('Fit whole movie'));
    const view = await until(async () => {
      const area = await rect('[data-testid="timeline-scroll"]');
      const blocks = await app.exec(`return [...document.querySelectorAll('[data-track="main"] [data-block]')].map((b) => {
        const r = b.getBoundingClientRect(); return { left: r.left, right: r.right }; });`);
      const label = await rect('[data-track="main"]');
      return { area, blocks, label };
    }, ({ area, blocks, label }) => blocks.length === 3 && blocks.every((b) => b.left >= label.left && b.right <= area.right),
    'every clip in view after Fit', { timeoutMs: 30000 });
    // The first block starts where the row starts: the movie is seen from its beginning.
    assert.ok(Math.abs(view.blocks[0].left - view.label.left) < 2, JSON.stringify(view));
    assert.equal(await app.exec(`return document.querySelector('[data-ruler] span')?.textContent;`), '00:00');
    await app.screenshot('fit-after-scroll');
  });

  test('every toolbar control is on one line, inside the panel and clickable at every window width', async () => {
    for (const [width, height] of [[1100, 760], [1100, 680], [1250, 800], [1400, 900], [1600, 1000]]) {
      await app.setWindowRect({ x: 0, y: 0, width, height });
      await until(() => app.exec(`return window.innerWidth;`), (w) => Math.abs(w - width) < 40, `the window at ${width}`, { timeoutMs: 20000 });
      const layout = await until(() => app.exec(`const panel = document.querySelector('[data-region="timeline"]').getBoundingClientRect();
        const buttons = [...document.querySelectorAll('[data-region="timeline"] .kit-button')].map((b) => {
          const r = b.getBoundingClientRect();
          return { text: b.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom, height: r.height };
        });
        return { panel: { left: panel.left, right: panel.right, top: panel.top }, buttons, window: window.innerWidth };`),
      ({ panel, buttons }) => buttons.length >= 10 && buttons.every((b) => b.left >= panel.left && b.right <= panel.right),
      `every toolbar button inside the timeline panel at ${width}×${height}`, { timeoutMs: 20000 });
      // One line of labels: every button as tall as the plainest one.
      const tallest = Math.max(...layout.buttons.map((b) => b.height));
      assert.ok(tallest < 36, `${width}: ${JSON.stringify(layout.buttons)}`);
      await nextFrames();
      await app.screenshot(`toolbar-${width}x${height}`);
      // WebDriver clicks only what is in view and not covered: each zoom control takes its click.
      for (const tip of zoomButtons) await click(button(tip));
    }
    await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
  });

  test('at the narrowest window every button of the editor that is in view takes a pointer at its middle', async () => {
    await app.setWindowRect({ x: 0, y: 0, width: 1100, height: 680 });
    await until(() => app.exec(`return window.innerWidth;`), (w) => w < 1140, 'the narrowest window', { timeoutMs: 20000 });
    // A button scrolled out of its panel is reached by scrolling; any other must not be covered or cut off.
    const covered = await until(() => app.exec(`return [...document.querySelectorAll('button')].filter((b) => {
      const r = b.getBoundingClientRect();
      if (r.width === 0 || r.height === 0) return false;
      const x = r.left + r.width / 2, y = r.top + r.height / 2;
      for (let box = b.parentElement; box; box = box.parentElement) {
        const style = getComputedStyle(box);
        if (!/(auto|scroll)/.test(style.overflowX + style.overflowY)) continue;
        const v = box.getBoundingClientRect();
        if (x < v.left || x > v.right || y < v.top || y > v.bottom) return false;
      }
      return !b.contains(document.elementFromPoint(x, y));
    }).map((b) => b.textContent);`), (list) => list.length === 0, 'buttons covered or off screen at 1100×680', { timeoutMs: 20000 });
    assert.deepEqual(covered, []);
    await nextFrames();
    await app.screenshot('narrowest-window');
    await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
  });

  test('three songs playing together each get a lane that shows its name and can be dragged', async () => {
    await click(button('Fit whole movie'));
    // The grown row reaches below the panel's first view: scrolled down, as the user would.
    await app.exec(`const area = document.querySelector('[data-testid="timeline-scroll"]'); area.scrollTop = area.scrollHeight;`);
    const lanes = await until(() => app.exec(`return [...document.querySelectorAll('[data-track="music"] [data-block]')].map((b) => {
      const r = b.getBoundingClientRect(); const name = b.querySelector('.truncate');
      return { id: b.dataset.block, top: r.top, left: r.left, height: r.height, text: name.textContent,
        nameFits: name.scrollHeight <= b.clientHeight && name.getBoundingClientRect().bottom <= r.bottom + 0.5 };
    });`), (list) => list.length === 3, 'three song blocks');
    await app.screenshot('three-lanes');
    for (const lane of lanes) {
      assert.ok(lane.height >= 20, JSON.stringify(lanes));
      assert.ok(lane.nameFits, JSON.stringify(lanes));
    }
    assert.deepEqual(lanes.map((l) => l.text), ['Morning song.wav', 'Second song.wav', 'Third song.wav']);
    // A real drag on the bottom lane's block, aimed at its middle, moves that song and no other.
    const third = lanes[2];
    const x = third.left + 40;
    const y = third.top + third.height / 2;
    await mouse([at(x, y), { type: 'pointerDown', button: 0 }, at(x + 30, y), at(x + 60, y), { type: 'pointerUp', button: 0 }]);
    await release();
    const moved = await until(() => app.exec(`return [...document.querySelectorAll('[data-track="music"] [data-block]')].map((b) =>
      b.getBoundingClientRect().left);`), (lefts) => lefts[2] > third.left + 30, 'the third song moved later');
    assert.deepEqual(moved.slice(0, 2), lanes.slice(0, 2).map((l) => l.left));
    await app.screenshot('three-lanes-after-drag');
  });

  test('a song dropped in a fourth lane is brought into view, and messages sit above the timeline', async () => {
    const area = '[data-testid="timeline-scroll"]';
    await app.exec(`const area = document.querySelector(arguments[0]); area.scrollTop = 0; area.scrollLeft = 0;`, area);
    // The song's tile dropped on the music row's top lane, 1.x s in: it plays over the three there.
    const tile = await app.exec(`const r = [...document.querySelectorAll('[data-media-tile]')]
      .find((t) => t.textContent.includes('Third song')).getBoundingClientRect(); return { left: r.left, top: r.top };`);
    const target = await app.exec(`const blocks = [...document.querySelectorAll('[data-track="music"] [data-block]')];
      const top = blocks.find((b) => b.textContent.includes('Morning song')).getBoundingClientRect();
      const second = blocks.find((b) => b.textContent.includes('Second song')).getBoundingClientRect();
      return { x: second.left + 40, y: top.top + top.height / 2 };`);
    await mouse([at(tile.left + 30, tile.top + 30), { type: 'pointerDown', button: 0 }, at(tile.left + 80, tile.top + 80),
      at(target.x - 40, target.y - 40), at(target.x, target.y), { type: 'pointerUp', button: 0 }]);
    await release();
    const added = await until(() => app.exec(`const blocks = [...document.querySelectorAll('[data-track="music"] [data-block]')];
      const area = document.querySelector(arguments[0]); const shown = area.getBoundingClientRect();
      const newest = blocks.find((b) => !['asong0000001', 'asong0000002', 'asong0000003'].includes(b.dataset.block));
      const r = newest?.getBoundingClientRect();
      return { count: blocks.length, lanes: new Set(blocks.map((b) => Math.round(b.getBoundingClientRect().top))).size,
        top: r?.top, bottom: r?.bottom, areaTop: shown.top, areaBottom: shown.top + area.clientHeight };`, area),
    (found) => found.count === 4, 'the fourth song', { timeoutMs: 20000 });
    assert.equal(added.lanes, 4, JSON.stringify(added));
    await until(() => app.exec(`const area = document.querySelector(arguments[0]); const shown = area.getBoundingClientRect();
      const newest = [...document.querySelectorAll('[data-track="music"] [data-block]')]
        .find((b) => !['asong0000001', 'asong0000002', 'asong0000003'].includes(b.dataset.block)).getBoundingClientRect();
      return newest.top >= shown.top + 24 && newest.bottom <= shown.top + area.clientHeight;`, area),
    Boolean, 'the fourth lane in view', { timeoutMs: 5000 });
    const notices = await rect('[role="status"]');
    const timeline = await rect('[data-region="timeline"]');
    assert.ok(notices.bottom <= timeline.top, `${JSON.stringify(notices)} over ${JSON.stringify(timeline)}`);
    await nextFrames();
    await app.screenshot('fourth-lane-in-view');
  });

  test('a library drag carries its label with no tooltip over it', async () => {
    const tile = await rect('[data-media-tile]');
    const target = await app.exec(`const fit = [...document.querySelectorAll('[data-region="timeline"] button')]
      .find((b) => b.textContent === 'Fit').getBoundingClientRect();
      return { left: fit.left, top: fit.top };`);
    assert.ok(tile && target, 'a tile and the Fit button');
    // Press on the tile, carry it over the Fit button and rest there longer than a tooltip waits.
    await mouse([at(tile.left + 20, tile.top + 20), { type: 'pointerDown', button: 0 }, at(tile.left + 60, tile.top + 60),
      at(target.left + 5, target.top + 5), at(target.left + 8, target.top + 6), { type: 'pause', duration: 1200 }]);
    try {
      await until(() => app.exec(`return !!document.querySelector('[data-drag-ghost]');`), Boolean, 'the drag label', { timeoutMs: 10000 });
      // The tooltip would have shown 450 ms after the pointer came to rest: watch a while longer.
      const deadline = Date.now() + 1500;
      while (Date.now() < deadline) {
        assert.equal(await app.exec(`return document.querySelector('[role="tooltip"]')?.textContent ?? null;`), null);
        await sleep(100);
      }
      await app.screenshot('library-drag-over-toolbar');
    } finally {
      await mouse([at(target.left - 200, target.top - 150), { type: 'pointerUp', button: 0 }]);
      await release();
    }
    // Once the drag has ended, the same rest shows the tooltip again.
    await mouse([at(target.left + 5, target.top + 5), at(target.left + 8, target.top + 6)]);
    await release();
    await until(() => app.exec(`return document.querySelector('[role="tooltip"]')?.textContent ?? '';`), (text) => text.includes('Fit whole movie'),
      'the tooltip after the drag', { timeoutMs: 10000 });
  });
});
