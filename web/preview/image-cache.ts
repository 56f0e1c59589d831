// Decoded pictures of the preview, keyed by media id, held within a bound: a long slide show must
// not keep every working copy (up to 5000 pixels a side) decoded for the life of the page. The
// least recently used pictures go first; a picture the current frame drew never goes.
//
// Each picture is fetched and decoded into an ImageBitmap (by default on the page; the engine
// decodes on a worker at preview size), which the canvas draws at once. A picture element decoded with decode() is still prepared
// for the canvas on its first drawImage, on the page's thread (90 to 300 ms for a 3000 x 2000
// photo in WebKitGTK 2.50): playback stalled each time a new photo came up.
import { decodePictureFile } from '../render/picture-file';

export interface ImageCacheLimits {
  /** Most pictures kept. */
  count: number;
  /** Most pixels kept, summed over the loaded pictures. */
  pixels: number;
}

export const defaultImageLimits: ImageCacheLimits = { count: 48, pixels: 160_000_000 };

/** Fetches and decodes the picture at a URL; rejects when it cannot be read. */
export type PictureLoader = (url: string, signal: AbortSignal) => Promise<ImageBitmap>;

/** One picture of the cache: `bitmap` is set once `state` is `ready`. */
export interface CachedPicture {
  readonly url: string;
  state: 'loading' | 'ready' | 'failed';
  bitmap: ImageBitmap | null;
}

interface Entry extends CachedPicture {
  readonly abort: AbortController;
}

export interface ImageCacheOptions {
  limits?: ImageCacheLimits;
  load?: PictureLoader;
  /** Called when a picture still in the cache has loaded or failed. */
  onSettled?: () => void;
}

export class ImageCache {
  // Map order is use order: a picture is moved to the end whenever it is used.
  private readonly entries = new Map<string, Entry>();
  private readonly usedThisFrame = new Set<string>();
  private readonly limits: ImageCacheLimits;
  private readonly load: PictureLoader;
  private readonly onSettled: () => void;

  constructor(options: ImageCacheOptions = {}) {
    this.limits = options.limits ?? defaultImageLimits;
    this.load = options.load ?? decodePictureFile;
    this.onSettled = options.onSettled ?? (() => {});
  }

  get size(): number {
    return this.entries.size;
  }

  /** The picture for the media id from this URL; its loading starts on the first call, and anew when the URL changed. */
  get(mediaId: string, url: string): CachedPicture {
    let entry = this.entries.get(mediaId);
    if (entry && entry.url !== url) {
      release(entry);
      entry = undefined;
    }
    this.entries.delete(mediaId);
    entry ??= this.start(url);
    this.entries.set(mediaId, entry);
    this.usedThisFrame.add(mediaId);
    return entry;
  }

  peek(mediaId: string): CachedPicture | undefined {
    return this.entries.get(mediaId);
  }

  beginFrame(): void {
    this.usedThisFrame.clear();
  }

  /** Lets go of the least recently used pictures the frame did not draw until within the limits. */
  endFrame(): void {
    const pixelsOf = (entry: Entry) => (entry.bitmap ? entry.bitmap.width * entry.bitmap.height : 0);
    let pixels = 0;
    for (const entry of this.entries.values()) pixels += pixelsOf(entry);
    for (const [id, entry] of this.entries) {
      if (this.entries.size <= this.limits.count && pixels <= this.limits.pixels) break;
      if (this.usedThisFrame.has(id)) continue;
      pixels -= pixelsOf(entry);
      release(entry);
      this.entries.delete(id);
    }
  }

  /** Lets go of every picture. */
  clear(): void {
    for (const entry of this.entries.values()) release(entry);
    this.entries.clear();
  }

  private start(url: string): Entry {
    const entry: Entry = { url, state: 'loading', bitmap: null, abort: new AbortController() };
    const { signal } = entry.abort;
    this.load(url, signal).then(
      (bitmap) => {
        if (signal.aborted) return bitmap.close();
        entry.bitmap = bitmap;
        entry.state = 'ready';
        this.onSettled();
      },
      () => {
        if (signal.aborted) return;
        entry.state = 'failed';
        this.onSettled();
      },
    );
    return entry;
  }
}

/** Stops a load still running and frees the decoded pixels now rather than at garbage collection. */
function release(entry: Entry): void {
  entry.abort.abort();
  entry.bitmap?.close();
  entry.bitmap = null;
}
