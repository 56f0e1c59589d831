import { describe, expect, it } from 'vitest';
import { defaultVisual } from '../model/project';
import { fitFillsFrame } from './draw-clip';

describe('fitFillsFrame', () => {
  const pic = (w: number, h: number) => ({ el: {} as CanvasImageSource, w, h });
  it.each([
    ['a picture of the frame shape', pic(1920, 1080), {}, true],
    ['a smaller picture of that shape', pic(640, 360), {}, true],
    ['a straightened one, whose window keeps the shape', pic(1920, 1080), { straighten: 7 }, true],
    ['a 4:3 picture', pic(640, 480), {}, false],
    ['a picture turned a quarter', pic(1920, 1080), { rotate: 90 }, false],
    ['a portrait picture turned upright', pic(1080, 1920), { rotate: 270 }, true],
  ])('%s: %s', (_name, picture, visual, fills) => {
    expect(fitFillsFrame({ ...defaultVisual(), ...visual }, picture, 960, 540)).toBe(fills);
  });
});
