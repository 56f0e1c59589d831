// The tilt of a picture as a clip shows it: drawn small enough to measure quickly, without losing
// the long straight edges the measuring looks for.
import type { Picture } from './picture';
import { measureTilt } from './tilt';

/** Tilt is measured on a picture at most this many pixels on its longer side. */
const measureSide = 480;

function readableCanvas(w: number, h: number): CanvasRenderingContext2D {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx) throw new Error('This web view cannot draw on a canvas');
  return ctx;
}

/**
 * `el` shrunk by halves until one more halving would go below `w` x `h`. A single large step
 * samples only some source pixels, so long straight edges turn into stair-steps that measure as
 * level; each halving averages every pixel, whatever smoothing the web view uses.
 */
function halvedTowards(el: CanvasImageSource, elW: number, elH: number, w: number, h: number): Picture {
  let pic: Picture = { el, w: elW, h: elH };
  while (pic.w / 2 >= w && pic.h / 2 >= h) {
    const half = readableCanvas(Math.round(pic.w / 2), Math.round(pic.h / 2));
    half.imageSmoothingQuality = 'high';
    half.drawImage(pic.el, 0, 0, half.canvas.width, half.canvas.height);
    pic = { el: half.canvas, w: half.canvas.width, h: half.canvas.height };
  }
  return pic;
}

/** The tilt of a drawable picture, measured at most 480 pixels on its longer side. */
function measureFrameTilt(el: CanvasImageSource, w: number, h: number): number {
  const f = Math.min(1, measureSide / Math.max(w, h));
  const cw = Math.max(8, Math.round(w * f));
  const ch = Math.max(8, Math.round(h * f));
  const small = halvedTowards(el, w, h, cw, ch);
  const ctx = readableCanvas(cw, ch);
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(small.el, 0, 0, cw, ch);
  return measureTilt(ctx.getImageData(0, 0, cw, ch).data, cw, ch);
}

/** The picture after the clip's quarter turn, scaled to the measuring size; flips and straightening are left out. */
function turnedPicture(pic: Picture, rotate: number): HTMLCanvasElement {
  const sideways = rotate === 90 || rotate === 270;
  const f = Math.min(1, measureSide / Math.max(pic.w, pic.h));
  const w = Math.max(1, Math.round((sideways ? pic.h : pic.w) * f));
  const h = Math.max(1, Math.round((sideways ? pic.w : pic.h) * f));
  const small = halvedTowards(pic.el, pic.w, pic.h, pic.w * f, pic.h * f);
  const ctx = readableCanvas(w, h);
  ctx.imageSmoothingQuality = 'high';
  ctx.translate(w / 2, h / 2);
  ctx.rotate((rotate * Math.PI) / 180);
  ctx.drawImage(small.el, (-pic.w * f) / 2, (-pic.h * f) / 2, pic.w * f, pic.h * f);
  return ctx.canvas;
}

/** The tilt of a picture after the clip's quarter turn `rotate`, in degrees clockwise. */
export function measureTurnedTilt(pic: Picture, rotate: number): number {
  const turned = turnedPicture(pic, rotate);
  return measureFrameTilt(turned, turned.width, turned.height);
}
