// Decoded pictures of the preview, keyed by media id, held within a bound: a long slide show must
// not keep every working copy (up to 5000 pixels a side) decoded for the life of the page. The
// least recently used pictures go first; a picture the current frame drew never goes.
import { context2d, scratchCanvas } from '../render/scratch';

export interface ImageCacheLimits {
  /** Most pictures kept. */
  count: number;
  /** Most pixels kept, summed over the loaded pictures. */
  pixels: number;
}

export const defaultImageLimits: ImageCacheLimits = { count: 48, pixels: 160_000_000 };

export class ImageCache {
  // Map order is use order: a picture is moved to the end whenever it is used.
  private readonly entries = new Map<string, HTMLImageElement>();
  private readonly usedThisFrame = new Set<string>();
  /** Pictures whose decoding was asked for: false while it runs, true once it ended (done or failed). */
  private readonly decoding = new WeakMap<HTMLImageElement, boolean>();

  constructor(private readonly limits: ImageCacheLimits = defaultImageLimits) {}

  get size(): number {
    return this.entries.size;
  }

  /** The picture for the media id made for this URL, made anew when the URL changed. */
  get(mediaId: string, url: string, make: () => HTMLImageElement): HTMLImageElement {
    let image = this.entries.get(mediaId);
    if (image && image.dataset.url !== url) {
      release(image);
      image = undefined;
    }
    this.entries.delete(mediaId);
    image ??= make();
    this.entries.set(mediaId, image);
    this.usedThisFrame.add(mediaId);
    return image;
  }

  /**
   * Whether the picture is decoded and can be drawn without decoding it on that frame; the first
   * call asks the browser to decode it. A picture that cannot be read counts as ready: waiting for
   * it would never end.
   */
  decoded(image: HTMLImageElement): boolean {
    const state = this.decoding.get(image);
    if (state !== undefined) return state;
    this.decoding.set(image, false);
    const settle = () => this.decoding.set(image, true);
    image.decode().then(() => {
      this.drawOnce(image);
      settle();
    }, settle);
    return false;
  }

  /**
   * WebKitGTK 2.50 still prepares a decoded picture for the canvas on its first drawImage (90 to
   * 130 ms for a 3000 x 2000 photo, measured in the program): one draw into a small canvas does it
   * now, not on a frame shown. Into a 1 x 1 canvas it does not.
   */
  private drawOnce(image: HTMLImageElement): void {
    try {
      context2d(scratchCanvas('picture-warm-up', 300, 150)).drawImage(image, 0, 0, 1, 1);
    } catch {
      // A picture that cannot be drawn is shown without it by the preview.
    }
  }

  peek(mediaId: string): HTMLImageElement | undefined {
    return this.entries.get(mediaId);
  }

  beginFrame(): void {
    this.usedThisFrame.clear();
  }

  /** Lets go of the least recently used pictures the frame did not draw until within the limits. */
  endFrame(): void {
    let pixels = 0;
    for (const image of this.entries.values()) pixels += image.naturalWidth * image.naturalHeight;
    for (const [id, image] of this.entries) {
      if (this.entries.size <= this.limits.count && pixels <= this.limits.pixels) break;
      if (this.usedThisFrame.has(id)) continue;
      pixels -= image.naturalWidth * image.naturalHeight;
      release(image);
      this.entries.delete(id);
    }
  }
}

function release(image: HTMLImageElement): void {
  image.onload = image.onerror = null;
  image.removeAttribute('src');
}
