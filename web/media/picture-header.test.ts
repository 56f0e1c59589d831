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
    // Sixteen bits a sample, as scanners and raw converters write them.
    await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=642x362', '-frames:v', '1', '-pix_fmt', 'rgba64be', '-update', '1', file('deep.png')]);
    await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=642x362', '-frames:v', '1', '-pix_fmt', 'rgb48le', '-update', '1', file('deep.tif')]);
  }, 60_000);
  afterAll(() => scratch?.remove());

  it.each([
    ['a.jpg', 3], ['exif.jpg', 3], ['a.png', 3], ['a.gif', 4], ['a.bmp', 3], ['a.tif', 3], ['lossy.webp', 4], ['lossless.webp', 4],
    ['clear.webp', 4], ['deep.png', 4], ['deep.tif', 3],
  ] as const)('reads %s', async (name, channels) => {
    const bytesPerSample = name.startsWith('deep') ? 2 : 1;
    expect(pictureHeaderSize(await readFile(file(name)))).toEqual({ width: 642, height: 362, channels, bytesPerSample });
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
    expect(sizes).toMatchObject([{ width: 20000, height: 20000 }, { width: 20000, height: 16000 }, { width: 30000, height: 20000 }]);
    expect(sizes.map((size) => isTooLarge(size!))).toEqual([true, true, true]);
    expect(pictureTooLargeMessage('bomb.jpg', sizes[0]!)).toBe('"bomb.jpg" is 20000 × 20000 pixels (400 megapixels), more than the ' +
      '250 megapixels Tesselon can frame. Save a smaller copy of it and add that.');
    // A 100-megapixel panorama is not.
    expect(isTooLarge({ width: 20000, height: 5000 })).toBe(false);
  });

  it('counts what a picture costs decoded: pixels, samples and bytes a sample', async () => {
    const png = (width: number, height: number, depth: number, colour: number) => {
      const bytes = Buffer.from(Buffer.from(pngHead).subarray(0, 33));
      bytes.writeUInt32BE(width, 16);
      bytes.writeUInt32BE(height, 20);
      bytes[24] = depth;
      bytes[25] = colour;
      return pictureHeaderSize(bytes)!;
    };
    const pngHead = await readFile(file('a.png'));
    // 225 megapixels of 16-bit RGBA cost 1.8 GB: refused, though fewer pixels than the limit.
    const deep = png(15000, 15000, 16, 6);
    expect(deep).toEqual({ width: 15000, height: 15000, channels: 4, bytesPerSample: 2 });
    expect(isTooLarge(deep)).toBe(true);
    expect(pictureTooLargeMessage('scan.png', deep)).toBe('"scan.png" is 15000 × 15000 pixels (225 megapixels at 16 bits a sample, ' +
      'as much as 450 megapixels of an ordinary photo), more than the 250 megapixels Tesselon can frame. Save a smaller copy of it and add that.');
    // The same pixels at 8 bits, and a 16-bit grey picture of them, fit; 256 megapixels of one bit do not.
    expect([png(15000, 15000, 8, 6), png(15000, 15000, 16, 0), png(16000, 16000, 1, 0)].map(isTooLarge)).toEqual([false, false, true]);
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
