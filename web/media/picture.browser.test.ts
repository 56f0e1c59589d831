import { describe, expect, it } from 'vitest';
import { dataUrlPayload, loadImage, scaledCanvas } from './picture';

function source(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d')!;
  ctx.fillStyle = '#00ff00';
  ctx.fillRect(0, 0, width, height);
  return canvas;
}

describe('scaledCanvas', () => {
  it.each([
    [8000, 6000, 5000, [5000, 3750]],
    [8000, 6000, 320, [320, 240]],
    [6000, 8000, 320, [240, 320]],
    [100, 50, 5000, [100, 50]],
    [9000, 3, 5000, [5000, 2]],
    [1, 1, 320, [2, 2]],
    [1, 40, 320, [2, 80]],
    [3, 1, 320, [6, 2]],
  ])('%i x %i within %i is %j', (width, height, longest, size) => {
    const canvas = scaledCanvas(source(width, height), width, height, longest);
    expect([canvas.width, canvas.height]).toEqual(size);
    const pixel = canvas.getContext('2d')!.getImageData(canvas.width - 1, canvas.height - 1, 1, 1).data;
    expect(Array.from(pixel)).toEqual([0, 255, 0, 255]);
  });
});

describe('loadImage', () => {
  it('loads a picture and fails with "image" on one it cannot decode', async () => {
    const png = source(3, 2).toDataURL('image/png');
    const image = await loadImage(png);
    expect([image.naturalWidth, image.naturalHeight]).toEqual([3, 2]);
    expect(atob(dataUrlPayload(png)).slice(1, 4)).toBe('PNG');
    await expect(loadImage('data:image/png;base64,AAAA')).rejects.toThrow(/^image$/);
  });
});

describe('scalePictureOffThread', () => {
  it('makes the working copy and thumbnail on a worker; a picture that does not decode fails with "image"', async () => {
    const { scalePictureOffThread } = await import('./picture-workers');
    const sizes = { workLongest: 500, thumbLongest: 32, png: false };
    const made = await scalePictureOffThread(source(800, 600).toDataURL('image/png'), sizes);
    expect(made && [made.width, made.height, made.thumb.slice(0, 23)]).toEqual([500, 375, 'data:image/jpeg;base64,']);
    const copy = await loadImage(`data:image/jpeg;base64,${made!.work}`);
    expect([copy.naturalWidth, copy.naturalHeight]).toEqual([500, 375]);
    const thumb = await loadImage(made!.thumb);
    expect([thumb.naturalWidth, thumb.naturalHeight]).toEqual([32, 24]);
    await expect(scalePictureOffThread('data:image/png;base64,AAAA', sizes)).rejects.toThrow(/^image$/);
  });

  it('keeps the clear parts of a picture that may be transparent in its thumbnail too', async () => {
    const { scalePictureOffThread } = await import('./picture-workers');
    const half = source(800, 600);
    half.getContext('2d')!.clearRect(0, 0, 400, 600);
    const made = await scalePictureOffThread(half.toDataURL('image/png'), { workLongest: 500, thumbLongest: 32, png: true });
    const thumb = await loadImage(made!.thumb);
    const canvas = scaledCanvas(thumb, 32, 24, 32);
    const alpha = (x: number) => canvas.getContext('2d')!.getImageData(x, 12, 1, 1).data[3];
    expect([made!.thumb.slice(0, 22), alpha(4), alpha(28)]).toEqual(['data:image/png;base64,', 0, 255]);
  });
});
