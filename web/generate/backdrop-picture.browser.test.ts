import { describe, expect, it } from 'vitest';
import { backdropKinds, paintBackdrop, renderBackdropJpeg } from './backdrops';

async function decode(base64: string): Promise<ImageBitmap> {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  return createImageBitmap(new Blob([bytes], { type: 'image/jpeg' }));
}

function pixels(source: CanvasImageSource, w: number, h: number): Uint8ClampedArray {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d')!;
  ctx.drawImage(source, 0, 0, w, h);
  return ctx.getImageData(0, 0, w, h).data;
}

describe('renderBackdropJpeg', () => {
  it.each([
    ['sunburst', 1920, 1080],
    ['paper', 1080, 1920],
  ])('a %s JPEG decodes at the movie size %d x %d', async (kind, W, H) => {
    const base64 = renderBackdropJpeg(W, H, kind, 4);
    expect(base64).toMatch(/^\/9j\//); // a JPEG's first bytes, no data-URL prefix
    const picture = await decode(base64);
    expect([picture.width, picture.height]).toEqual([W, H]);
  });
});

describe('paintBackdrop', () => {
  it('shows the same design in a thumbnail and in the full-size picture', async () => {
    for (const { id } of backdropKinds) {
      const thumb = document.createElement('canvas');
      [thumb.width, thumb.height] = [240, 135];
      paintBackdrop(thumb.getContext('2d')!, 240, 135, id, 9);
      const full = await decode(renderBackdropJpeg(1920, 1080, id, 9));
      const a = pixels(thumb, 48, 27);
      const b = pixels(full, 48, 27);
      let difference = 0;
      for (let i = 0; i < a.length; i++) difference += Math.abs(a[i] - b[i]);
      // Another seed's picture differs by 30 or more on average; fine detail alone by a few.
      expect(difference / a.length, id).toBeLessThan(12);
    }
  });
});
