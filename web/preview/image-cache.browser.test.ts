import { describe, expect, it, vi } from 'vitest';
import { ImageCache, type PictureLoader } from './image-cache';
import { decodePictureFile } from '../render/picture-file';

/** A PNG data URL of a w x h picture. */
function pngUrl(w: number, h: number): string {
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c.toDataURL('image/png');
}

/** A loader that decodes pictures named `<w>x<h>` at once, and fails for any other name. */
const sizedLoader: PictureLoader = async (url) => {
  const [w, h] = url.split('x').map(Number);
  if (!(w > 0 && h > 0)) throw new Error('not a picture');
  return createImageBitmap(new ImageData(w, h));
};

/** Draws one frame that uses `pictures` (media id to URL). */
function frame(cache: ImageCache, pictures: Record<string, string>): void {
  cache.beginFrame();
  for (const [id, url] of Object.entries(pictures)) cache.get(id, url);
  cache.endFrame();
}

async function loaded(cache: ImageCache, pictures: Record<string, string>): Promise<void> {
  frame(cache, pictures);
  await expect.poll(() => Object.keys(pictures).every((id) => cache.peek(id)?.state !== 'loading')).toBe(true);
}

describe('ImageCache', () => {
  it('lets go of the least recently used pictures beyond its count, never one the frame drew', async () => {
    const cache = new ImageCache({ limits: { count: 2, pixels: 1e9 }, load: sizedLoader });
    await loaded(cache, { a: '4x4' });
    await loaded(cache, { b: '4x4' });
    await loaded(cache, { a: '4x4' });
    const b = cache.peek('b')!.bitmap!;
    await loaded(cache, { c: '4x4' });
    // b was used least recently; its pixels are freed, not held until garbage collection.
    expect([cache.peek('a')?.state, cache.peek('b'), cache.peek('c')?.state]).toEqual(['ready', undefined, 'ready']);
    expect(b.width).toBe(0);
    // A frame that draws more pictures than the bound keeps them all while it draws them.
    await loaded(cache, { a: '4x4', c: '4x4', d: '4x4' });
    expect(cache.size).toBe(3);
  });

  it('keeps the decoded pixels within its bound, and loads a picture anew when its address changes', async () => {
    const cache = new ImageCache({ limits: { count: 10, pixels: 15_000 }, load: sizedLoader });
    await loaded(cache, { big: '100x100' });
    await loaded(cache, { small: '10x10' });
    await loaded(cache, { other: '100x101' });
    // A picture's pixels count once it has loaded, from the next frame on.
    frame(cache, { other: '100x101' });
    expect([cache.peek('big'), cache.peek('small')?.bitmap?.width, cache.peek('other')?.bitmap?.height]).toEqual([undefined, 10, 101]);

    const old = cache.peek('small')!.bitmap!;
    await loaded(cache, { small: '20x10' });
    expect([cache.peek('small')?.bitmap?.width, old.width]).toEqual([20, 0]);
  });

  it('loads each picture once, tells when one loads or fails, and frees one that arrives after it was let go', async () => {
    const onSettled = vi.fn();
    const load = vi.fn(sizedLoader);
    const cache = new ImageCache({ load, onSettled });
    frame(cache, { good: '40x30', broken: 'broken' });
    frame(cache, { good: '40x30', broken: 'broken' });
    expect([cache.peek('good')?.state, cache.peek('broken')?.state]).toEqual(['loading', 'loading']);
    await expect.poll(() => [cache.peek('good')?.state, cache.peek('broken')?.state]).toEqual(['ready', 'failed']);
    expect([load.mock.calls.length, onSettled.mock.calls.length]).toEqual([2, 2]);

    let arrive: (bitmap: ImageBitmap) => void = () => {};
    const late = new ImageCache({ limits: { count: 0, pixels: 0 }, load: () => new Promise((done) => (arrive = done)), onSettled });
    frame(late, { a: 'slow' });
    frame(late, {});
    const bitmap = await createImageBitmap(new ImageData(8, 8));
    arrive(bitmap);
    await expect.poll(() => bitmap.width).toBe(0);
    expect(onSettled).toHaveBeenCalledTimes(2);
  });

  it('decodes a file as a picture element shows it, and fails on one it cannot read', async () => {
    const bitmap = await decodePictureFile(pngUrl(40, 30));
    expect([bitmap.width, bitmap.height]).toEqual([40, 30]);
    await expect(decodePictureFile('data:image/png;base64,AAAA')).rejects.toThrow();
  });

  it('refuses, before decoding, a picture whose header claims more than the web view may hold', async () => {
    // A real PNG whose header is made to claim 20000 × 20000: decoded, it would take 1.6 GB.
    const bytes = Uint8Array.from(atob(pngUrl(40, 30).split(',')[1]), (c) => c.charCodeAt(0));
    const view = new DataView(bytes.buffer);
    view.setUint32(16, 20000);
    view.setUint32(20, 20000);
    const claimed = `data:image/png;base64,${btoa(String.fromCharCode(...bytes))}`;
    const decode = vi.spyOn(globalThis, 'createImageBitmap');
    await expect(decodePictureFile(claimed)).rejects.toThrow('image');
    expect(decode).not.toHaveBeenCalled();
    decode.mockRestore();
  });
});
