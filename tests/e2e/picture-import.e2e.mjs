// Pictures added through the real program: decompression bombs (in pixels, or in bytes a pixel)
// refused by name before anything decodes them, with the web process's peak memory measured; pictures cut short reported as
// damaged when they are added; a 100-megapixel panorama still imported.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { deflateSync } from 'node:zlib';
import { closeWelcome, processesOf, startApp, until } from './harness.mjs';
import { ffmpeg } from './fixtures.mjs';

/** A real JPEG whose frame header is made to claim `width` × `height`: a few hundred bytes. */
function jpegBomb(dir, name, width, height) {
  const small = path.join(dir, 'small.jpg');
  ffmpeg('-f', 'lavfi', '-i', 'color=c=red:s=16x16', '-frames:v', '1', '-update', '1', small);
  const bytes = readFileSync(small);
  const frame = bytes.indexOf(Buffer.from([0xff, 0xc0]));
  bytes.writeUInt16BE(height, frame + 5);
  bytes.writeUInt16BE(width, frame + 7);
  writeFileSync(path.join(dir, name), bytes);
  return path.join(dir, name);
}

/** A whole, valid black PNG of `width` × `height` one-bit pixels, which compresses to little; or, with
 * `samples` (bit depth and colour type), the header of one and only the start of its pixels. */
function pngBomb(dir, name, width, height, samples) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => (bytes.reduce((c, b) => crcTable[(c ^ b) & 255] ^ (c >>> 8), 0xffffffff) ^ 0xffffffff) >>> 0;
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const out = Buffer.alloc(8 + data.length + 4);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = samples?.depth ?? 1; // one bit a pixel, grey
  header[9] = samples?.colour ?? 0;
  const rows = Buffer.alloc(samples ? 65536 : (1 + Math.ceil(width / 8)) * height);
  writeFileSync(path.join(dir, name), Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]));
  return path.join(dir, name);
}

/** The peak resident memory of the program's web process so far, in MB. */
function webProcessPeakMb(app) {
  const [pid] = processesOf(app.home, 'WebKitWebProces');
  assert.ok(pid, 'the web process');
  const peak = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return Math.round(Number(peak[1]) / 1024);
}

describe('pictures added in the program', () => {
  let app;
  let dir;
  const file = (name) => path.join(dir, name);
  const tiles = () => app.exec(`return [...document.querySelectorAll('[data-media-tile]')].map((t) => t.textContent);`);
  const toastTexts = () => app.exec(`return [...document.querySelectorAll('[role="status"] > *')].map((t) => t.textContent);`);
  const addFiles = async () => {
    const found = await app.wd('POST', `/session/${app.session()}/element`, { using: 'xpath',
      value: '//button[normalize-space(.)="＋ Add photos, videos, music"]' });
    await app.wd('POST', `/session/${app.session()}/element/${Object.values(found)[0]}/click`, {});
  };

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-pictures-'));
    jpegBomb(dir, 'bomb.jpg', 20000, 20000);
    pngBomb(dir, 'bomb.png', 20000, 20000);
    // Within FFmpeg's own limit, which would decode it whole.
    pngBomb(dir, 'large.png', 16000, 16000);
    // Fewer pixels than the limit, but eight bytes each once decoded.
    pngBomb(dir, 'deep.png', 15000, 15000, { depth: 16, colour: 6 });
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=4000x3000', '-frames:v', '1', '-q:v', '2', '-update', '1', file('whole.jpg'));
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=2000x1500', '-frames:v', '1', '-update', '1', file('whole.png'));
    for (const [whole, cut, share] of [['whole.jpg', 'half.jpg', 1 / 2], ['whole.png', 'third.png', 1 / 3]]) {
      const bytes = readFileSync(file(whole));
      writeFileSync(file(cut), bytes.subarray(0, Math.round(bytes.length * share)));
    }
    // A whole PNG whose name holds "%" and the ending of another kind.
    writeFileSync(file('pct 100% png_named.jpg'), readFileSync(file('whole.png')));
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=20000x5000', '-frames:v', '1', '-q:v', '4', '-update', '1', file('panorama.jpg'));
    app = await startApp({ timeoutMs: 240_000, dialogScript: [
      [file('bomb.jpg'), file('bomb.png'), file('large.png'), file('deep.png')],
      [file('half.jpg'), file('third.png'), file('whole.jpg'), file('pct 100% png_named.jpg')], [file('panorama.jpg')]] });
    await app.setWindowRect({ x: 0, y: 0, width: 1480, height: 920 });
    await closeWelcome(app);
  });
  after(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test('pictures that cost too much decoded are refused by name before anything decodes them, the probe included', async () => {
    const before = webProcessPeakMb(app);
    await addFiles();
    const refusals = (texts) => texts.filter((text) => text.includes('Tesselon can frame'));
    const messages = await until(toastTexts, (texts) => refusals(texts).length === 4, 'the four refusals', { timeoutMs: 120_000 });
    const tail = 'more than the 250 megapixels Tesselon can frame. Save a smaller copy of it and add that.';
    assert.deepEqual(refusals(messages).sort(), [
      `"bomb.jpg" is 20000 × 20000 pixels (400 megapixels), ${tail}`,
      `"bomb.png" is 20000 × 20000 pixels (400 megapixels), ${tail}`,
      `"deep.png" is 15000 × 15000 pixels (225 megapixels at 16 bits a sample, as much as 450 megapixels of an ordinary photo), ${tail}`,
      `"large.png" is 16000 × 16000 pixels (256 megapixels), ${tail}`,
    ]);
    assert.equal(messages.some((text) => text.startsWith('Could not open')), false, messages.join('\n'));
    // None of them became a media record.
    assert.deepEqual(await tiles(), []);
    await app.screenshot('bombs-refused');
    const peak = webProcessPeakMb(app);
    console.log(`# web process peak: ${before} MB before the bombs, ${peak} MB after`);
    assert.ok(peak < 1024, `${peak} MB`);
  });

  test('a JPEG cut in half and a PNG cut at a third are named as damaged when added; whole ones are not, whatever their names', async () => {
    await addFiles();
    const damaged = (texts) => texts.filter((text) => text.includes('is damaged'));
    const messages = await until(toastTexts, (texts) => damaged(texts).length === 2, 'two damaged pictures', { timeoutMs: 120_000 });
    assert.deepEqual(damaged(messages).map((text) => text.split('"')[1]).sort(), ['half.jpg', 'third.png']);
    assert.match(damaged(messages)[0], /part of the picture could not be read and shows as a flat colour\. Replace it with a complete copy/);
    await until(tiles, (list) => list.length === 4 && list.every((text) => !text.includes('preparing')), 'four prepared tiles');
    assert.deepEqual(damaged(await toastTexts()).length, 2);
    await app.screenshot('damaged-pictures-added');
  });

  test('a 100-megapixel panorama still imports, and the web process stays under a gigabyte', async () => {
    await addFiles();
    const list = await until(tiles, (texts) => texts.length === 4 && !texts[3].includes('preparing'), 'the panorama prepared',
      { timeoutMs: 180_000 });
    assert.doesNotMatch(list[3], /cannot read/);
    const peak = webProcessPeakMb(app);
    console.log(`# web process peak after the panorama: ${peak} MB`);
    assert.ok(peak < 1024, `${peak} MB`);
    await app.screenshot('panorama-imported');
  });

  test('a project that places a 20000 × 20000 picture on the timeline opens without decoding it', async (t) => {
    const project = file('bomb.tesselon');
    const photo = { id: 'mediabomb001', path: file('bomb.png'), name: 'bomb.png', kind: 'image', duration: 0, width: 3000, height: 2000,
      rotation: 0, fps: 25, hasAudio: false, status: 'ready' };
    writeFileSync(project, JSON.stringify({ version: 1, name: 'Bomb', width: 640, height: 360, fps: 25, media: [photo],
      main: [{ id: 'mbomb000001', mediaId: photo.id, in: 0, out: 4 }] }));
    const opener = await startApp({ timeoutMs: 120_000, dialogScript: [project] });
    t.after(() => opener.stop());
    const button = await until(() => opener.wd('POST', `/session/${opener.session()}/element`, { using: 'xpath',
      value: "//button[contains(normalize-space(.), 'Open a saved project')]" }), Boolean, 'the welcome dialog', { timeoutMs: 60_000 });
    const before = webProcessPeakMb(opener);
    await opener.wd('POST', `/session/${opener.session()}/element/${Object.values(button)[0]}/click`, {});
    // The preview asks for the picture at once; preparation refuses it.
    await until(() => opener.exec(`return [...document.querySelectorAll('[role="status"] > *')].map((t) => t.textContent);`),
      (texts) => texts.some((text) => text.startsWith('"bomb.png" is 20000 × 20000 pixels')), 'the refusal', { timeoutMs: 60_000 });
    await until(() => opener.exec(`return document.querySelector('[data-media-tile]')?.textContent ?? '';`),
      (text) => text.includes('cannot read'), 'the refused tile');
    await opener.screenshot('bomb-project-opened');
    const peak = webProcessPeakMb(opener);
    console.log(`# web process peak with a bomb on the timeline of an opened project: ${before} MB before Open, ${peak} MB after`);
    // Decoding even part of it takes hundreds of megabytes more than opening a small project.
    assert.ok(peak < 1024 && peak - before < 400, `${before} MB, then ${peak} MB`);
  });
});
