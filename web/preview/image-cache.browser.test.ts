import { describe, expect, it, vi } from 'vitest';
import { ImageCache } from './image-cache';

/** A decoded w x h picture made from a data URL. */
async function picture(w: number, h: number): Promise<HTMLImageElement> {
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  const image = new Image();
  image.src = c.toDataURL('image/png');
  image.dataset.url = image.src;
  await image.decode();
  return image;
}

/** Draws one frame that uses `ids`, each made by `make` the first time. */
function frame(cache: ImageCache, ids: string[], made: Record<string, HTMLImageElement>): void {
  cache.beginFrame();
  for (const id of ids) cache.get(id, made[id].dataset.url!, () => made[id]);
  cache.endFrame();
}

describe('ImageCache', () => {
  it('lets go of the least recently used pictures beyond its count, never one the frame drew', async () => {
    const made = Object.fromEntries(await Promise.all(['a', 'b', 'c', 'd'].map(async (id) => [id, await picture(4, 4)] as const)));
    const cache = new ImageCache({ count: 2, pixels: 1e9 });
    frame(cache, ['a'], made);
    frame(cache, ['b'], made);
    frame(cache, ['a'], made);
    frame(cache, ['c'], made);
    // b was used least recently; its file is let go, not held until garbage collection.
    expect([cache.peek('a'), cache.peek('b'), cache.peek('c')]).toEqual([made.a, undefined, made.c]);
    expect(made.b.hasAttribute('src')).toBe(false);
    // A frame that draws more pictures than the bound keeps them all while it draws them.
    frame(cache, ['a', 'c', 'd'], made);
    expect(cache.size).toBe(3);
  });

  it('keeps the decoded pixels within its bound, and makes a picture anew when its address changes', async () => {
    const made = { big: await picture(100, 100), small: await picture(10, 10), other: await picture(100, 100) };
    const cache = new ImageCache({ count: 10, pixels: 15_000 });
    frame(cache, ['big'], made);
    frame(cache, ['small'], made);
    frame(cache, ['other'], made);
    expect([cache.peek('big'), cache.peek('small'), cache.peek('other')]).toEqual([undefined, made.small, made.other]);

    const replacement = await picture(10, 10);
    cache.beginFrame();
    expect(cache.get('small', 'data:changed', () => replacement)).toBe(replacement);
    expect(made.small.hasAttribute('src')).toBe(false);
  });

  it('decodes a picture once when first asked, and counts one that cannot be read as ready', async () => {
    const cache = new ImageCache();
    const good = new Image();
    good.src = (await picture(40, 30)).src;
    const broken = new Image();
    broken.src = 'data:image/png;base64,AAAA';
    const decode = vi.spyOn(good, 'decode');
    expect([cache.decoded(good), cache.decoded(broken)]).toEqual([false, false]);
    await expect.poll(() => [cache.decoded(good), cache.decoded(broken)]).toEqual([true, true]);
    expect(decode).toHaveBeenCalledTimes(1);
  });
});
