// Pictures and pixel readers for the compositor's browser tests.
import type { Picture } from './picture';

export type RGB = readonly [number, number, number];

export const red: RGB = [255, 0, 0];
export const green: RGB = [0, 255, 0];
export const blue: RGB = [0, 0, 255];
export const yellow: RGB = [255, 255, 0];

export const css = ([r, g, b]: RGB) => `rgb(${r},${g},${b})`;

export function canvas(w: number, h: number): HTMLCanvasElement {
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
}

export function ctxOf(c: HTMLCanvasElement): CanvasRenderingContext2D {
  return c.getContext('2d', { willReadFrequently: true })!;
}

/** A picture painted cell by cell: `colourAt` gives the colour of each cell of a cols x rows grid. */
export function gridPicture(w: number, h: number, cols: number, rows: number, colourAt: (col: number, row: number) => RGB): Picture {
  const c = canvas(w, h);
  const ctx = ctxOf(c);
  for (let row = 0; row < rows; row++) {
    for (let col = 0; col < cols; col++) {
      ctx.fillStyle = css(colourAt(col, row));
      const x0 = Math.round((col * w) / cols);
      const y0 = Math.round((row * h) / rows);
      ctx.fillRect(x0, y0, Math.round(((col + 1) * w) / cols) - x0, Math.round(((row + 1) * h) / rows) - y0);
    }
  }
  return { el: c, w, h };
}

/** Red top left, green top right, blue bottom left, yellow bottom right. */
export function quadrants(w: number, h: number): Picture {
  return gridPicture(w, h, 2, 2, (col, row) => [[red, green], [blue, yellow]][row][col]);
}

export function solid(w: number, h: number, colour: RGB): Picture {
  return gridPicture(w, h, 1, 1, () => colour);
}

export function pixel(ctx: CanvasRenderingContext2D, x: number, y: number): [number, number, number, number] {
  const d = ctx.getImageData(Math.floor(x), Math.floor(y), 1, 1).data;
  return [d[0], d[1], d[2], d[3]];
}

/** Largest channel difference between a pixel and an expected colour. */
export function distance(px: readonly number[], colour: RGB): number {
  return Math.max(Math.abs(px[0] - colour[0]), Math.abs(px[1] - colour[1]), Math.abs(px[2] - colour[2]));
}

/** The name of the test colour a pixel shows, or its values when it is none of them. */
export function nameOf(px: readonly number[]): string {
  const named: [string, RGB][] = [['red', red], ['green', green], ['blue', blue], ['yellow', yellow]];
  return named.find(([, c]) => distance(px, c) <= 8)?.[0] ?? `rgb(${px.slice(0, 3).join(',')})`;
}

/** The colour name at the middle of whatever the element shows. */
export function shows(el: CanvasImageSource, w: number, h: number): string {
  const ctx = ctxOf(canvas(w, h));
  ctx.drawImage(el, 0, 0, w, h);
  const px = pixel(ctx, w / 2, h / 2);
  // Colours through a video codec are near, not exact: name the strongest channel.
  if (px[0] > 150 && px[1] < 90 && px[2] < 90) return 'red';
  if (px[2] > 150 && px[0] < 90 && px[1] < 90) return 'blue';
  return nameOf(px);
}
