// The export's colour step, run by the real FFmpeg, gives the colours the preview's matrix gives.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { writeFile } from 'node:fs/promises';
import { defaultVisual, type ClipVisual } from '../model/project';
import { ffmpeg, scratchFolder } from '../tests/ffmpeg-tools';
import { looks } from '../model/catalogues';
import { applyColourMatrix, colourMatrix, ffmpegColourFilter } from './looks';

// Every combination of 9 levels per channel: 729 colours, one pixel each, in a 27 x 27 picture.
const levels = [0, 32, 64, 96, 128, 160, 192, 224, 255];
const grid = Uint8ClampedArray.from(
  levels.flatMap((r) => levels.flatMap((g) => levels.flatMap((b) => [r, g, b, 255]))),
);
const side = 27;

/** What the preview draws: the compositor's own pixel loop, on a stand-in for the canvas. */
function previewColours(visual: ClipVisual): Uint8ClampedArray {
  const image = { data: grid.slice() };
  const ctx = { getImageData: () => image, putImageData: () => undefined };
  applyColourMatrix(ctx as unknown as CanvasRenderingContext2D, side, side, colourMatrix(visual)!);
  return image.data;
}

let folder: Awaited<ReturnType<typeof scratchFolder>>;
beforeAll(async () => {
  folder = await scratchFolder();
  await writeFile(folder.path('grid.rgba'), grid);
});
afterAll(() => folder.remove());

async function exportColours(visual: ClipVisual): Promise<Buffer> {
  const { stdout } = await ffmpeg([
    '-f', 'rawvideo', '-pix_fmt', 'rgba', '-s', `${side}x${side}`, '-i', folder.path('grid.rgba'),
    '-vf', `${ffmpegColourFilter(visual)},format=rgba`, '-f', 'rawvideo', '-',
  ]);
  return Buffer.from(stdout, 'latin1');
}

const settings: [string, Partial<ClipVisual>][] = [
  ...looks.filter((l) => l.id !== 'none').map((l): [string, Partial<ClipVisual>] => [l.id, { look: l.id }]),
  ['brightness -0.5', { brightness: -0.5 }],
  ['brightness 0.5', { brightness: 0.5 }],
  ['contrast 0.5', { contrast: 0.5 }],
  ['contrast 1.8', { contrast: 1.8 }],
  ['saturation 0', { saturation: 0 }],
  ['saturation 2.5', { saturation: 2.5 }],
  ['every slider at its top with vivid', { brightness: 0.5, contrast: 1.8, saturation: 2.5, look: 'vivid' }],
  ['dark, flat and grey with noir', { brightness: -0.3, contrast: 0.6, saturation: 0.2, look: 'noir' }],
];

describe('looks in the export agree with the preview', () => {
  it.each(settings)('%s, within 3 levels on a colour grid', async (_name, patch) => {
    const visual = { ...defaultVisual(), ...patch };
    const [exported, preview] = [await exportColours(visual), previewColours(visual)];
    let worst = 0;
    for (let i = 0; i < preview.length; i++) {
      if (i % 4 !== 3) worst = Math.max(worst, Math.abs(exported[i] - preview[i]));
    }
    expect(worst).toBeLessThanOrEqual(3);
  });
});
