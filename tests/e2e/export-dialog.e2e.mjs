// The export dialog in the real program, driven with real clicks and keys: a 6 s movie opened from
// its project file is exported with two presets at once into a folder chosen in the (scripted)
// native folder dialog; ffprobe checks both files; "Show in folder" reaches a stand-in file
// manager on the suite's private D-Bus; a cancelled export leaves an older file of its name intact
// and writes nothing under the final name of the jobs it stopped. A slide show of photos is exported
// as an H.264 movie in pieces and as a GIF: each card says what is being done and its figure or
// clock moves long before the first piece ends; the upload files named at the end are there, and
// after a run with a cancelled job none are claimed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statfsSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ffmpeg, ffprobe } from './fixtures.mjs';
import { startApp, until, waitForElement } from './harness.mjs';

/** A 640 x 360 movie of one 6 s title: nothing to import or prepare, so the suite stays quick. */
function writeProject(file) {
  const style = {
    font: 'Segoe UI', size: 0.09, weight: 800, italic: false, color: '#ffffff', outline: null, outlineWidth: 0.06,
    shadow: true, box: null, boxOpacity: 0.55, align: 'center', x: 0.5, y: 0.5, uppercase: false, spacing: 0, anim: 'fade',
  };
  const project = {
    version: 1, name: 'Six seconds', width: 640, height: 360, fps: 25, background: '#204060', duckMusic: true,
    normalize: true, media: [], main: [], texts: [{ id: 't1', start: 0, duration: 6, text: 'Six seconds', role: 'title', style }],
    overlays: [], audio: [],
  };
  writeFileSync(file, JSON.stringify(project));
}

/** The stand-in file manager (file_manager_stub.cpp), owning its bus name before the program starts. */
async function startFileManager(record) {
  const stub = spawn(process.env.TESSELON_FILE_MANAGER_STUB, [record], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    stub.stdout.on('data', (data) => String(data).includes('ready') && resolve());
    stub.on('exit', (code) => reject(new Error(`file_manager_stub ended with ${code}`)));
    setTimeout(() => reject(new Error('file_manager_stub did not start')), 20000);
  });
  return stub;
}

function driver(app) {
  const session = () => `/session/${app.session()}`;
  const ref = (id) => ({ 'element-6066-11e4-a52e-4f735466cecf': id });
  return {
    waitFor: (xpath, timeoutMs) => waitForElement(app, xpath, timeoutMs),
    async click(xpath) {
      const element = await this.waitFor(xpath);
      await app.exec('arguments[0].scrollIntoView({ block: "center" });', ref(element));
      await app.wd('POST', `${session()}/element/${element}/click`, {});
    },
    /** Empties a field and types into it, key by key. */
    async type(xpath, text) {
      const element = await this.waitFor(xpath);
      await app.wd('POST', `${session()}/element/${element}/clear`, {});
      await app.wd('POST', `${session()}/element/${element}/value`, { text });
    },
    /** Waits until the page script returns something truthy; a time-out names the progress cards. */
    async until(body, what, timeoutMs = 180000) {
      try {
        return await until(() => app.exec(body), Boolean, what, { timeoutMs, everyMs: 150 });
      } catch (error) {
        throw new Error(`${error.message}; cards ${JSON.stringify(await app.exec(cards))}`, { cause: error });
      }
    },
  };
}

/** Each progress card's name and state text. */
const cards = `return [...document.querySelectorAll('[data-testid="job-card"]')].map((c) =>
  [c.querySelector('b').textContent, c.querySelector('[data-testid="job-state"]').textContent]);`;
/** The upload files the finished run names. */
const kitNames = `return [...document.querySelectorAll('[data-testid="export-kit"] b')].map((b) => b.textContent);`;
const outcome = `return document.querySelector('[data-testid="export-outcome"]')?.textContent ?? '';`;
const dialogTitle = `return document.querySelector('[role="dialog"] h2')?.textContent ?? '';`;
const finished = `return document.querySelector('[role="dialog"] h2')?.textContent === 'Export finished';`;


/** The program started with its file dialogs answering the project, the export folder and two
 * "replace" questions, showing the "Six seconds" project opened through Welcome. */
async function openSavedProject(projectFile, folder) {
  const app = await startApp({ dialogScript: [projectFile, folder, true, true], timeoutMs: 240000 });
  await app.setWindowRect({ x: 0, y: 0, width: 1400, height: 920 });
  const ui = driver(app);
  await ui.click(`//button[contains(normalize-space(.), 'Open a saved project')]`);
  await ui.until(`return document.querySelector('header')?.textContent.includes('Six seconds') && !document.querySelector('[role="dialog"]');`,
    'the project to open');
  return { app, ui };
}

describe('the export dialog in the program', () => {
  let work;
  let folder;
  let record;
  let fileManager;
  let app;
  let ui;

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-dialog-'));
    folder = path.join(work, 'My exports');
    mkdirSync(folder);
    const projectFile = path.join(work, 'Six seconds.tesselon');
    writeProject(projectFile);
    record = path.join(work, 'shown.txt');
    fileManager = await startFileManager(record);
    // Answers, in order: the project to open, the export folder, "replace the files" before the second
    // and the third run.
    ({ app, ui } = await openSavedProject(projectFile, folder));
  });

  after(async () => {
    await app?.stop();
    fileManager?.kill('SIGTERM');
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  const whatsapp = () => path.join(folder, 'Six seconds - WhatsApp _ messaging.mp4');
  const gif = () => path.join(folder, 'Six seconds - Animated GIF.gif');

  test('two presets at once, into a folder chosen in the native dialog', async () => {
    await ui.click(`//header//button[normalize-space(.)='⬇ Export']`);
    await ui.waitFor(`//h2[normalize-space(.)='Export your movie']`);
    // YouTube 4K starts ticked and shown: a click unticks it.
    await ui.click(`//button[@data-preset='yt-4k']`);
    await ui.click(`//button[@data-preset='whatsapp']`);
    await ui.type(`//input[@name='width']`, '320');
    await ui.type(`//input[@name='height']`, '180');
    await app.screenshot('export-dialog-settings-h264');
    await ui.click(`//button[@data-preset='gif']`);
    await ui.click(`//button[starts-with(normalize-space(.), '📂')]`);
    await ui.waitFor(`//button[normalize-space(.)='📂 ${folder}']`);
    const summary = await app.exec(`return [...document.querySelectorAll('[data-testid="export-summary"] > div')].map((d) => d.textContent);`);
    assert.deepEqual(summary, ['Picture: 480×270', 'Length: 00:06 · about 1 MB']);
    await app.screenshot('export-dialog-settings');

    await ui.click(`//button[normalize-space(.)='⬇ Export 2 files']`);
    await ui.until(finished, 'the run to end');
    assert.deepEqual(await app.exec(cards), [['WhatsApp / messaging', '✓ Ready'], ['Animated GIF', '✓ Ready']]);
    // The button that started the run has gone with the settings: the focus stays in the dialog.
    await ui.until(`return document.activeElement?.closest('[role="dialog"]') !== null;`, 'the focus in the finished dialog', 10000);
    await app.screenshot('export-dialog-progress');
    // The upload files are named, and each named file is there.
    const named = await app.exec(kitNames);
    assert.deepEqual(named, ['Six seconds - description.txt', 'Six seconds - thumbnail.jpg']);
    for (const name of named) assert.ok(existsSync(path.join(folder, name)), name);
  });

  test('both files are there with their sizes and lengths', () => {
    const mp4 = ffprobe(whatsapp());
    assert.ok(Math.abs(Number(mp4.format.duration) - 6) < 0.15, mp4.format.duration);
    assert.deepEqual(mp4.streams.filter((s) => s.codec_type === 'video').map((s) => [s.codec_name, s.width, s.height]), [['h264', 320, 180]]);
    assert.deepEqual(mp4.streams.filter((s) => s.codec_type === 'audio').map((s) => s.codec_name), ['aac']);
    const animation = ffprobe(gif());
    assert.ok(Math.abs(Number(animation.format.duration) - 6) < 0.2, animation.format.duration);
    assert.deepEqual(animation.streams.map((s) => [s.codec_name, s.width, s.height]), [['gif', 480, 270]]);
    assert.deepEqual(readdirSync(folder).filter((name) => name.includes('.part-')), []);
  });

  test('"Show in folder" hands the file to the file manager', async () => {
    await ui.click(`(//button[normalize-space(.)='Show in folder'])[1]`);
    await until(() => existsSync(record), Boolean, 'the file manager was asked', { timeoutMs: 30000, everyMs: 50 });
    const shown = readFileSync(record, 'utf8').trim().split('\n').map(decodeURIComponent);
    assert.deepEqual(shown, [`file://${whatsapp()}`]);
  });

  test('a cancelled export keeps an older file of its name and writes nothing under the names it stopped', async () => {
    const master = path.join(folder, 'Six seconds - Master file 4K (ProRes 422 HQ).mov');
    const tv = path.join(folder, 'Six seconds - TV _ USB stick 1080p.mp4');
    writeFileSync(master, 'an older master');
    await ui.click(`//button[normalize-space(.)='Back']`);
    // GIF, ticked last, is shown: one click unticks it; WhatsApp takes one click to show, one to untick.
    for (const id of ['gif', 'whatsapp', 'whatsapp']) await ui.click(`//button[@data-preset='${id}']`);
    assert.deepEqual(await app.exec(`return [...document.querySelectorAll('[data-preset][aria-pressed="true"]')].length;`), 0);
    await ui.click(`//button[@data-preset='stream-master']`);
    await ui.click(`//button[@data-preset='tv-usb']`);
    await ui.click(`//button[normalize-space(.)='⬇ Export 2 files']`);
    // The older master is in the folder: the scripted question box says yes, and the run starts.
    await ui.until(`return [...document.querySelectorAll('[data-testid="job-state"]')][0]?.textContent.includes('speed');`,
      'FFmpeg to report on the master');
    await app.screenshot('export-dialog-running');
    // While it runs, the close button leaves the dialog open.
    await ui.click(`//button[@aria-label='Close']`);
    assert.equal(await app.exec(dialogTitle), 'Exporting your movie…');
    await ui.click(`//button[normalize-space(.)='Cancel']`);
    await ui.until(finished, 'the run to end');
    assert.deepEqual(await app.exec(cards), [['Master file 4K (ProRes 422 HQ)', 'Cancelled'], ['TV / USB stick 1080p', 'Cancelled']]);
    assert.equal(readFileSync(master, 'utf8'), 'an older master');
    assert.equal(existsSync(tv), false);
    assert.deepEqual(readdirSync(folder).filter((name) => name.includes('.part-')), []);
    await app.screenshot('export-dialog-cancelled');
    await ui.click(`//button[normalize-space(.)='Done']`);
    assert.equal(await app.exec(dialogTitle), '');
  });

  test('after a run with a cancelled job, no upload files are claimed', async () => {
    await ui.click(`//header//button[normalize-space(.)='⬇ Export']`);
    await ui.waitFor(`//h2[normalize-space(.)='Export your movie']`);
    for (const id of ['yt-4k', 'whatsapp', 'stream-master']) await ui.click(`//button[@data-preset='${id}']`);
    await ui.click(`//button[normalize-space(.)='⬇ Export 2 files']`);
    // The WhatsApp file of the first run is there: the scripted question box says yes.
    await ui.until(`return [...document.querySelectorAll('[data-testid="job-state"]')][1]?.textContent.includes('%');`,
      'the master to start');
    await ui.click(`//button[normalize-space(.)='Cancel']`);
    await ui.until(finished, 'the run to end');
    assert.deepEqual(await app.exec(cards), [['WhatsApp / messaging', '✓ Ready'], ['Master file 4K (ProRes 422 HQ)', 'Cancelled']]);
    await app.screenshot('export-dialog-cancelled-after-one');
    const said = await app.exec(outcome);
    assert.ok(!said.includes('Also saved'), said);
    await ui.click(`//button[normalize-space(.)='Done']`);
  });
});

/** A small disk of its own: a tmpfs mounted at `dir` (root only), or the reason it could not be. */
function mountSmallDisk(dir, megabytes) {
  mkdirSync(dir);
  const mounted = spawnSync('mount', ['-t', 'tmpfs', '-o', `size=${megabytes}m`, 'tmpfs', dir], { encoding: 'utf8' });
  return mounted.status === 0 ? null : `a ${megabytes} MB tmpfs cannot be mounted here (${(mounted.stderr || mounted.error?.message || '').trim()})`;
}

/** Megabytes (1000 × 1000 bytes) free on the disk that holds `dir`, as the program reports them. */
const freeMB = (dir) => {
  const disk = statfsSync(dir);
  return Math.floor((disk.bavail * disk.bsize) / 1e6);
};

/** Fills the disk that holds `dir` up to the last byte with one file. */
function fillDisk(dir, name) {
  const disk = statfsSync(dir);
  try {
    writeFileSync(path.join(dir, name), Buffer.alloc(disk.bavail * disk.bsize));
  } catch (error) {
    if (error.code !== 'ENOSPC') throw error;
  }
}

describe('an export into a full disk in the program', () => {
  let work;
  let disk;
  let app;
  let ui;
  let unmountable = null;
  const earlier = 'the good movie of an earlier export';
  const movie = () => path.join(disk, 'Six seconds - YouTube 1080p.mp4');
  // 6 s at 10 Mbit/s and 384 kbit/s.
  const estimate = 8;

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-full-disk-'));
    disk = path.join(work, 'Small disk');
    unmountable = mountSmallDisk(disk, 12);
    if (unmountable) return;
    writeFileSync(movie(), earlier);
    const projectFile = path.join(work, 'Six seconds.tesselon');
    writeProject(projectFile);
    // Answers, in order: the project to open, the export folder, "replace the file" before each run.
    ({ app, ui } = await openSavedProject(projectFile, disk));
  });

  after(async () => {
    await app?.stop();
    if (!unmountable && disk) spawnSync('umount', [disk]);
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  /** YouTube 1080p alone, into the small disk (chosen in the folder dialog the first time). */
  const exportInto1080 = async (chooseFolder) => {
    await ui.click(`//header//button[normalize-space(.)='⬇ Export']`);
    await ui.waitFor(`//h2[normalize-space(.)='Export your movie']`);
    await ui.click(`//button[@data-preset='yt-4k']`);
    await ui.click(`//button[@data-preset='yt-1080']`);
    if (chooseFolder) await ui.click(`//button[starts-with(normalize-space(.), '📂')]`);
    await ui.waitFor(`//button[normalize-space(.)='📂 ${disk}']`);
    await ui.click(`//button[normalize-space(.)='⬇ Export movie']`);
  };

  /** The failed card's error once the run has ended. */
  const failure = `return document.querySelector('[data-testid="job-card"][data-job-state="failed"] pre')?.textContent ?? '';`;

  const assertTold = async (screenshot, free) => {
    const told = await ui.until(failure, 'the job to fail');
    assert.equal(told, `The disk is full: ${disk} has ${free} MB free; this export needs about ${estimate} MB.`);
    await app.screenshot(screenshot);
    assert.equal(readFileSync(movie(), 'utf8'), earlier);
    assert.deepEqual(readdirSync(disk).filter((name) => name.includes('.part-')), []);
  };

  test('a disk without room for the estimated size refuses the export before it runs', async (t) => {
    if (unmountable) return t.skip(unmountable);
    // Leaves about 2 MB free.
    writeFileSync(path.join(disk, 'filler'), Buffer.alloc(9.5e6));
    await exportInto1080(true);
    await assertTold('export-full-disk-before', freeMB(disk));
    await ui.click(`//button[normalize-space(.)='Done']`);
  });

  test('a disk that fills up while FFmpeg writes: the room left, not FFmpeg\'s statistics', async (t) => {
    if (unmountable) return t.skip(unmountable);
    rmSync(path.join(disk, 'filler'));
    await exportInto1080(false);
    // Another program takes the rest of the disk as soon as FFmpeg has begun its file.
    try {
      await until(() => readdirSync(disk).some((name) => name.includes('.part-')), Boolean, 'FFmpeg began its file',
        { timeoutMs: 60000, everyMs: 5 });
    } catch (error) {
      await app.screenshot('export-full-disk-no-run');
      throw new Error(`${error.message}; cards ${JSON.stringify(await app.exec(cards))}`, { cause: error });
    }
    fillDisk(disk, 'filler');
    await assertTold('export-full-disk-during', freeMB(disk));
  });
});

/** Eight 1080p photos of 4 s each, slowly zooming: an H.264 export goes in pieces, each photo framed first. */
function writeSlideShow(dir) {
  const sources = ['testsrc2', 'smptebars', 'mandelbrot', 'rgbtestsrc', 'testsrc', 'smptehdbars', 'cellauto', 'life'];
  const media = sources.map((source, i) => {
    const file = path.join(dir, `photo${i}.jpg`);
    ffmpeg('-f', 'lavfi', '-i', `${source}=s=1920x1080`, '-frames:v', '1', file);
    return { id: `p${i}`, path: file, name: `photo${i}.jpg`, kind: 'image', duration: 0, width: 1920, height: 1080, rotation: 0, fps: 30,
      hasAudio: false, status: 'ready' };
  });
  const visual = { rotate: 0, straighten: 0, flipH: false, flipV: false, fit: 'blur', zoom: 1, panX: 0, panY: 0, look: 'none',
    brightness: 0, contrast: 1, saturation: 1, motion: 'zoom-in', stabilize: false };
  const main = media.map((m, i) => ({ id: `c${i}`, mediaId: m.id, in: 0, out: 4, speed: 1, volume: 1, mute: false, fadeIn: 0, fadeOut: 0,
    visual, transition: null }));
  const project = { version: 1, name: 'Slides', width: 1920, height: 1080, fps: 30, background: '#000000', duckMusic: true,
    normalize: true, media, main, texts: [], overlays: [], audio: [] };
  const file = path.join(dir, 'Slides.tesselon');
  writeFileSync(file, JSON.stringify(project));
  return file;
}

describe('export progress of a slide show in the program', () => {
  let work;
  let folder;
  let app;
  let ui;
  /** Every change of the cards the page noted: seconds since the run started, each card's state text and clock. */
  const samples = [];

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-progress-'));
    folder = path.join(work, 'Out');
    mkdirSync(folder);
    const projectFile = writeSlideShow(work);
    app = await startApp({ dialogScript: [projectFile, folder], timeoutMs: 240000 });
    await app.setWindowRect({ x: 0, y: 0, width: 1400, height: 920 });
    ui = driver(app);
    await ui.click(`//button[contains(normalize-space(.), 'Open a saved project')]`);
    await ui.until(`return document.querySelector('header')?.textContent.includes('Slides') && !document.querySelector('[role="dialog"]');`,
      'the project to open');
  });
  after(async () => {
    await app?.stop();
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  test('an H.264 movie in pieces and a GIF: each card says what it does, and its figure moves from the first seconds', async () => {
    await ui.click(`//header//button[normalize-space(.)='⬇ Export']`);
    for (const id of ['yt-4k', 'yt-1080', 'gif']) await ui.click(`//button[@data-preset='${id}']`);
    await ui.click(`//button[starts-with(normalize-space(.), '📂')]`);
    await ui.waitFor(`//button[normalize-space(.)='📂 ${folder}']`);
    // The page itself notes every change of the cards, however busy the machine: a sample taken
    // from outside now and then could miss the states in between.
    await app.exec(`window.__samples = [];
      const start = performance.now();
      const take = () => {
        const states = [...document.querySelectorAll('[data-testid="job-state"]')].map((e) => e.textContent);
        const clocks = [...document.querySelectorAll('[data-testid="job-card"]')].map((c) => c.querySelector('[data-testid="job-time"]')?.textContent ?? '');
        const last = window.__samples.at(-1);
        if (last && JSON.stringify([last.states, last.clocks]) === JSON.stringify([states, clocks])) return;
        window.__samples.push({ at: (performance.now() - start) / 1000, states, clocks });
      };
      window.__sampler = new MutationObserver(take);
      window.__sampler.observe(document.body, { subtree: true, childList: true, characterData: true });`);
    await ui.click(`//button[normalize-space(.)='⬇ Export 2 files']`);
    // Pictures of each phase as the run goes; what is checked comes from the page's own notes.
    const shot = new Set();
    await until(async () => {
      const [title, states] = await app.exec(`return [document.querySelector('[role="dialog"] h2')?.textContent,
        [...document.querySelectorAll('[data-testid="job-state"]')].map((e) => e.textContent)];`);
      for (const [i, phase] of [[0, 'Waiting for files'], [0, 'Framing photos'], [0, 'Encoding'], [1, 'Making the colour palette'],
        [1, 'Encoding']]) {
        const name = `export-progress-${i ? 'gif' : 'h264'}-${phase.split(' ')[0].toLowerCase()}`;
        if (!shot.has(name) && states[i]?.startsWith(phase)) {
          shot.add(name);
          await app.screenshot(name);
        }
      }
      return title;
    }, (title) => title === 'Export finished', 'the run to finish', { timeoutMs: 600000, everyMs: 200 });
    samples.push(...await app.exec(`window.__sampler.disconnect(); return window.__samples;`));
    assert.deepEqual(samples.at(-1).states, ['✓ Ready', '✓ Ready']);
    // The photos of the opened project are prepared again first: the export waits for them, saying so.
    const preparing = 'Waiting for files to be prepared';
    const of = (i) => samples.filter((s) => s.states[i] && !['Waiting', '✓ Ready', preparing].includes(s.states[i]));
    const h264 = of(0);
    const gif = of(1);
    const percent = (text) => Number(/(\d+)%/.exec(text)?.[1] ?? NaN);
    // Every speed shown has at most two significant figures.
    for (const s of [...h264, ...gif]) {
      const speed = / · ([\d.]+)x speed$/.exec(s.states.join(' | '))?.[1];
      if (speed) assert.ok(speed.replace(/^0\.0*|\./g, '').length <= 2, s.states.join(' | '));
    }
    // The movie: a phase word from its first report, and a figure above 0 within its first quarter,
    // long before the pieces end; the figure takes many values on its way.
    const length = h264.at(-1).at - h264[0].at;
    assert.ok(h264.every((s) => /^(Drawing the titles|Framing photos|Encoding|Making the sound|Joining the pieces)/.test(s.states[0])),
      JSON.stringify(h264.map((s) => s.states[0])));
    const moved = h264.find((s) => percent(s.states[0]) > 0);
    assert.ok(moved && moved.at - h264[0].at < length / 4, JSON.stringify(h264.map((s) => [s.at, s.states[0]])));
    assert.ok(new Set(h264.map((s) => percent(s.states[0]))).size >= 5, JSON.stringify(h264.map((s) => s.states[0])));
    // The GIF: while its palette is made (FFmpeg reports nothing), the card says so and its clock moves.
    const palette = gif.filter((s) => s.states[1] === 'Making the colour palette');
    assert.ok(new Set(palette.map((s) => s.clocks[1])).size >= 2, JSON.stringify(gif.map((s) => [s.at, s.states[1], s.clocks[1]])));
    assert.ok(gif.some((s) => /^Encoding · \d+%/.test(s.states[1])), JSON.stringify(gif.map((s) => s.states[1])));
    await app.screenshot('export-progress-finished');
    const named = await app.exec(kitNames);
    assert.deepEqual(named, ['Slides - description.txt', 'Slides - thumbnail.jpg']);
    for (const name of named) assert.ok(existsSync(path.join(folder, name)), name);
  });
});

describe('the first export in a home without user folder settings', () => {
  let work;
  let app;
  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-first-'));
    const projectFile = path.join(work, 'Six seconds.tesselon');
    writeProject(projectFile);
    // Answers: the project to open, then "no" when asked to replace the first export's file.
    app = await startApp({ dialogScript: [projectFile, false], timeoutMs: 240000 });
    await app.setWindowRect({ x: 0, y: 0, width: 1400, height: 920 });
  });
  after(async () => {
    await app?.stop();
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  test('saves into ~/Videos, made for it, on the first press', async () => {
    const ui = driver(app);
    const videos = path.join(app.home.root, 'Videos');
    await ui.click(`//button[contains(normalize-space(.), 'Open a saved project')]`);
    await ui.until(`return document.querySelector('header')?.textContent.includes('Six seconds') && !document.querySelector('[role="dialog"]');`,
      'the project to open');
    await ui.click(`//header//button[normalize-space(.)='⬇ Export']`);
    await ui.click(`//button[@data-preset='yt-4k']`);
    await ui.click(`//button[@data-preset='whatsapp']`);
    await ui.type(`//input[@name='width']`, '320');
    await ui.type(`//input[@name='height']`, '180');
    await ui.waitFor(`//button[normalize-space(.)='📂 ${videos}']`);
    await app.screenshot('export-dialog-first-folder');
    await ui.click(`//button[normalize-space(.)='⬇ Export movie']`);
    await ui.until(finished, 'the run to end');
    assert.deepEqual(await app.exec(cards), [['WhatsApp / messaging', '✓ Ready']]);
    assert.ok(readdirSync(videos).includes('Six seconds - WhatsApp _ messaging.mp4'), readdirSync(videos).join(', '));
  });

  test('a "no" to replacing that file keeps it, and the user is told why nothing ran', async () => {
    const ui = driver(app);
    const movie = path.join(app.home.root, 'Videos', 'Six seconds - WhatsApp _ messaging.mp4');
    const before = readFileSync(movie);
    await ui.click(`//button[normalize-space(.)='Done']`);
    await ui.click(`//header//button[normalize-space(.)='⬇ Export']`);
    await ui.waitFor(`//h2[normalize-space(.)='Export your movie']`);
    for (const id of ['yt-4k', 'whatsapp']) {
      if (await app.exec(`return document.querySelector('[data-preset="${id}"]')?.getAttribute('aria-pressed') === 'true';`) !== (id === 'whatsapp')) {
        await ui.click(`//button[@data-preset='${id}']`);
      }
    }
    await ui.click(`//button[normalize-space(.)='⬇ Export movie']`);
    const told = await ui.until(`return [...document.querySelectorAll('[role="status"] > *')].map((t) => t.textContent)
      .find((text) => text.startsWith('Nothing was exported')) ?? '';`, 'the message after the no');
    assert.match(told, /files already in the folder were kept/);
    assert.equal(await app.exec(dialogTitle), 'Export your movie');
    await app.screenshot('export-dialog-replace-declined');
    assert.ok(readFileSync(movie).equals(before));
  });
});
