// Pictures in the page: loading through the shell's media URLs and scaling on a canvas.
import { scaledSize } from './picture-size';

/** Loads a picture for drawing on a canvas (anonymous cross-origin, so the canvas stays
 * readable); fails with the message "image". */
export function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.crossOrigin = 'anonymous';
    image.decoding = 'async';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('image'));
    image.src = url;
  });
}

/** A canvas holding the picture at its `scaledSize`. */
export function scaledCanvas(picture: CanvasImageSource, width: number, height: number, longest: number): HTMLCanvasElement {
  const size = scaledSize(width, height, longest);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('image');
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(picture, 0, 0, canvas.width, canvas.height);
  return canvas;
}

/** The Base64 payload of a data URL (everything after the first comma). */
export function dataUrlPayload(dataUrl: string): string {
  return dataUrl.slice(dataUrl.indexOf(',') + 1);
}

/** Lets the browser free a large canvas's pixels now rather than at the next collection. */
export function releaseCanvas(canvas: HTMLCanvasElement): void {
  canvas.width = 0;
  canvas.height = 0;
}
