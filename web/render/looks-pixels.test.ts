import { expect, it } from 'vitest';
import { applyColourMatrix, type ColourMatrix } from './looks';

// A stand-in context holding raw pixels, so the colour bytes of transparent pixels can be seen
// (a real canvas stores premultiplied colour and reads them back as 0).
function pixelStore(pixels: number[]) {
  const image = { data: new Uint8ClampedArray(pixels), width: pixels.length / 4, height: 1 };
  const ctx = {
    getImageData: () => image,
    putImageData: (written: typeof image) => {
      image.data = written.data;
    },
  } as unknown as CanvasRenderingContext2D;
  return { ctx, pixels: () => Array.from(image.data) };
}

it('rounds halves to even, clamps, keeps alpha and skips fully transparent pixels', () => {
  const half: ColourMatrix = [
    [0.5, 0, 0, 0],
    [0, 2, 0, 0],
    [0, 0, 1, -0.1],
  ];
  const store = pixelStore([
    1, 100, 30, 255, // 0.5 -> 0 (even), 200, 4.5 -> 4 (even)
    3, 200, 20, 128, // 1.5 -> 2, 400 -> 255, -5.5 -> 0
    5, 7, 9, 0, // transparent: untouched, colour bytes included
  ]);
  applyColourMatrix(store.ctx, 3, 1, half);
  expect(store.pixels()).toEqual([0, 200, 4, 255, 2, 255, 0, 128, 5, 7, 9, 0]);
});
