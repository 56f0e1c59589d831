// Picture sizes read from headers of files the real FFmpeg writes, and from crafted headers that
// claim more than the file holds.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { readFile } from 'node:fs/promises';
import { ffmpeg, scratchFolder } from '../tests/ffmpeg-tools';
import { pictureHeaderSize } from '../render/picture-header';
import { isTooLarge, pictureTooLargeMessage } from './picture-limits';
import { withExifOrientation } from './testing/media-fixtures';

describe('pictureHeaderSize', () => {
  let scratch: Awaited<ReturnType<typeof scratchFolder>>;
  const file = (name: string) => scratch.path(name);
  beforeAll(async () => {
    scratch = await scratchFolder();
    await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=642x362', '-frames:v', '1', '-update', '1', file('a.jpg')]);
    // An EXIF block before the frame header, as cameras write it.
    await withExifOrientation(file('a.jpg'), file('exif.jpg'), 6);
    for (const [name, extra] of [['a.png', []], ['a.gif', []], ['a.bmp', []], ['a.tif', []], ['lossy.webp', ['-c:v', 'libwebp']],
      ['lossless.webp', ['-c:v', 'libwebp', '-lossless', '1']], ['clear.webp', ['-c:v', 'libwebp', '-pix_fmt', 'yuva420p']]] as const) {
      await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=642x362', ...(name === 'clear.webp' ? ['-vf', 'format=yuva420p'] : []),
        '-frames:v', '1', ...extra, '-update', '1', file(name)]);
    }
  }, 60_000);
  afterAll(() => scratch?.remove());

  it.each(['a.jpg', 'exif.jpg', 'a.png', 'a.gif', 'a.bmp', 'a.tif', 'lossy.webp', 'lossless.webp', 'clear.webp'])('reads %s', async (name) => {
    expect(pictureHeaderSize(await readFile(file(name)))).toEqual({ width: 642, height: 362 });
  });

  it('reads what a crafted header claims, however little data follows', async () => {
    const jpeg = Buffer.from(await readFile(file('a.jpg')));
    const frame = jpeg.indexOf(Buffer.from([0xff, 0xc0]));
    jpeg.writeUInt16BE(20000, frame + 5);
    jpeg.writeUInt16BE(20000, frame + 7);
    const png = Buffer.from(await readFile(file('a.png'))).subarray(0, 33);
    png.writeUInt32BE(20000, 16);
    png.writeUInt32BE(16000, 20);
    // A HEIF/AVIF item's spatial extent: the largest one is the picture, the others tiles.
    const box = (type: string, body: Buffer) => Buffer.concat([Buffer.alloc(4), Buffer.from(type), body]);
    const extent = (w: number, h: number) => box('ispe', Buffer.from([0, 0, 0, 0, ...[w, h].flatMap((n) => [n >>> 24, (n >>> 16) & 255, (n >>> 8) & 255, n & 255])]));
    const avif = Buffer.concat([box('ftyp', Buffer.from('avifmif1')), extent(512, 512), extent(30000, 20000)]);
    const sizes = [jpeg.subarray(0, frame + 9), png, avif].map((bytes) => pictureHeaderSize(bytes));
    expect(sizes).toEqual([{ width: 20000, height: 20000 }, { width: 20000, height: 16000 }, { width: 30000, height: 20000 }]);
    expect(sizes.map((size) => isTooLarge(size!))).toEqual([true, true, true]);
    expect(pictureTooLargeMessage('bomb.jpg', sizes[0]!)).toBe('"bomb.jpg" is 20000 × 20000 pixels (400 megapixels), more than the ' +
      '250 megapixels Tesselon can frame. Save a smaller copy of it and add that.');
    // A 100-megapixel panorama is not.
    expect(isTooLarge({ width: 20000, height: 5000 })).toBe(false);
  });

  it.each([
    ['nothing', []],
    ['a JPEG cut before its frame header', [0xff, 0xd8, 0xff, 0xe1, 0x40, 0x00, 1, 2, 3]],
    ['a PNG signature alone', [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]],
    ['text', [...Buffer.from('hello, world: not a picture')]],
  ])('knows no size for %s', (_name, bytes) => {
    expect(pictureHeaderSize(new Uint8Array(bytes))).toBeNull();
  });
});
