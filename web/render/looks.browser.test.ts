import { describe, expect, it } from 'vitest';
import { defaultVisual, type ClipVisual } from '../model/project';
import { drawClipVisual } from './draw-clip';
import { looks } from '../model/catalogues';
import { applyColourMatrix, colourMatrix, colourSteps, stepMatrix } from './looks';
import { canvas, ctxOf, gridPicture, type RGB } from './test-pictures';

// A 6 x 6 x 6 grid of colours, one cell each, drawn on both paths; cells whose colour leaves
// 0..1 between two steps are skipped, since each canvas filter clamps after its own step.
const levels = [0, 51, 102, 153, 204, 255];
const cells: RGB[] = levels.flatMap((r) => levels.flatMap((g) => levels.map((b): RGB => [r, g, b])));
const cols = 18;
const rows = cells.length / cols;
const cell = 8;
const W = cols * cell;
const H = rows * cell;
const grid = gridPicture(W, H, cols, rows, (c, r) => cells[r * cols + c]);

function inGamutThroughout(visual: ClipVisual, rgb: RGB): boolean {
  let v = rgb.map((x) => x / 255);
  for (const step of colourSteps(visual)) {
    const m = stepMatrix(step);
    v = m.map((row) => row[0] * v[0] + row[1] * v[1] + row[2] * v[2] + row[3]);
    if (v.some((x) => x < -0.002 || x > 1.002)) return false;
  }
  return true;
}

function render(visual: ClipVisual, canvasFilters: boolean): CanvasRenderingContext2D {
  const ctx = ctxOf(canvas(W, H));
  drawClipVisual(ctx, W, H, grid, visual, 0, 1, { canvasFilters });
  return ctx;
}

const settings: [string, Partial<ClipVisual>][] = [
  ...looks.map((l): [string, Partial<ClipVisual>] => [`look ${l.id}`, { look: l.id }]),
  ['brightness -0.3', { brightness: -0.3 }],
  ['contrast 1.6', { contrast: 1.6 }],
  ['saturation 2.2', { saturation: 2.2 }],
  ['sliders with look warm', { brightness: 0.05, contrast: 0.8, saturation: 1.4, look: 'warm' }],
];

describe('looks on both drawing paths', () => {
  it.each(settings)('%s: the colour matrix agrees with the canvas filter', (_, patch) => {
    const visual: ClipVisual = { ...defaultVisual(), fit: 'stretch', ...patch };
    const withFilter = render(visual, true).getImageData(0, 0, W, H).data;
    const withMatrix = render(visual, false).getImageData(0, 0, W, H).data;
    let compared = 0;
    let worst = 0;
    cells.forEach((rgb, i) => {
      if (!inGamutThroughout(visual, rgb)) return;
      const x = (i % cols) * cell + cell / 2;
      const y = Math.floor(i / cols) * cell + cell / 2;
      const at = (y * W + x) * 4;
      for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(withFilter[at + c] - withMatrix[at + c]));
      compared++;
    });
    expect(compared).toBeGreaterThan(20);
    expect(worst).toBeLessThanOrEqual(3);
    // And the look really changed the picture (the comparison is not between two plain copies).
    const plain = render({ ...defaultVisual(), fit: 'stretch' }, false).getImageData(0, 0, W, H).data;
    const changed = withMatrix.some((value, i) => Math.abs(value - plain[i]) > 12);
    expect(changed).toBe(patch.look !== 'none');
  });
});

describe('applyColourMatrix', () => {
  it('rewrites only the given rectangle', () => {
    const ctx = ctxOf(canvas(4, 1));
    ctx.fillStyle = 'rgb(100,100,100)';
    ctx.fillRect(0, 0, 4, 1);
    applyColourMatrix(ctx, 2, 1, colourMatrix({ ...defaultVisual(), look: 'bw', brightness: 0.5 })!);
    const row = Array.from(ctx.getImageData(0, 0, 4, 1).data);
    expect(row).toEqual([150, 150, 150, 255, 150, 150, 150, 255, 100, 100, 100, 255, 100, 100, 100, 255]);
  });
});
