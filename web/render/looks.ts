// Colour settings of a clip (brightness, contrast, saturation and a named look) as one ordered
// list of filter steps, with three renderings that must agree: the canvas filter text, a 3 x 4
// colour matrix for web views without canvas filters (WebKitGTK), and FFmpeg filter text.
import type { ClipVisual } from '../model/project';
import type { LookId } from '../model/catalogues';
import { graphNumber } from '../model/graph-number';
import { numberOr, valueOr, visualFields } from '../model/record-fields';

export type FilterOperation = 'brightness' | 'contrast' | 'saturate' | 'sepia' | 'grayscale' | 'hue-rotate';

/** One step: the operation and its amount (a multiplier or fraction; degrees for hue-rotate). */
export type FilterStep = readonly [operation: FilterOperation, amount: number];

export const lookFilters: Readonly<Record<LookId, readonly FilterStep[]>> = {
  none: [],
  vivid: [['saturate', 1.35], ['contrast', 1.1]],
  warm: [['sepia', 0.22], ['saturate', 1.2], ['brightness', 1.03]],
  golden: [['sepia', 0.35], ['saturate', 1.35], ['brightness', 1.05], ['contrast', 0.95]],
  cool: [['hue-rotate', -14], ['saturate', 0.95], ['contrast', 1.05]],
  cinematic: [['contrast', 1.18], ['saturate', 0.82], ['brightness', 0.97]],
  dramatic: [['contrast', 1.35], ['saturate', 1.1], ['brightness', 0.94]],
  fade: [['contrast', 0.82], ['brightness', 1.08], ['saturate', 0.8]],
  vintage: [['sepia', 0.4], ['contrast', 0.9], ['saturate', 0.85], ['brightness', 1.04]],
  sepia: [['sepia', 0.85]],
  bw: [['grayscale', 1]],
  noir: [['grayscale', 1], ['contrast', 1.45], ['brightness', 0.95]],
};

export type ColourSettings = Pick<ClipVisual, 'brightness' | 'contrast' | 'saturation' | 'look'>;

// A value that is not a finite number (a damaged file) counts as the field's default, as the
// export graph treats it, so preview and export stay alike.

export function colourSteps(visual: ColourSettings): FilterStep[] {
  const steps: FilterStep[] = [];
  const brightness = numberOr(visualFields.brightness, visual.brightness);
  const contrast = numberOr(visualFields.contrast, visual.contrast);
  const saturation = numberOr(visualFields.saturation, visual.saturation);
  // The neutral values draw nothing.
  if (brightness !== visualFields.brightness.initial) steps.push(['brightness', 1 + brightness]);
  if (contrast !== visualFields.contrast.initial) steps.push(['contrast', contrast]);
  if (saturation !== visualFields.saturation.initial) steps.push(['saturate', saturation]);
  steps.push(...lookFilters[valueOr(visualFields.look, visual.look)]);
  return steps;
}

export function cssFilter(visual: ColourSettings): string {
  const steps = colourSteps(visual);
  if (steps.length === 0) return 'none';
  // String(x) is the shortest text that reads back as the same double.
  return steps.map(([op, amount]) => (op === 'hue-rotate' ? `${op}(${amount}deg)` : `${op}(${amount})`)).join(' ');
}

/** Rows for output red, green, blue; each holds the weights of input R, G, B and an offset (0..1 units). */
export type ColourMatrix = readonly [MatrixRow, MatrixRow, MatrixRow];
export type MatrixRow = readonly [number, number, number, number];

export function identityMatrix(): ColourMatrix {
  return [
    [1, 0, 0, 0],
    [0, 1, 0, 0],
    [0, 0, 1, 0],
  ];
}

function linear3(m: readonly (readonly [number, number, number])[], offset = 0): ColourMatrix {
  return [
    [m[0][0], m[0][1], m[0][2], offset],
    [m[1][0], m[1][1], m[1][2], offset],
    [m[2][0], m[2][1], m[2][2], offset],
  ];
}

/** The matrices of the W3C Filter Effects filter functions of the same names. */
export function stepMatrix([op, a]: FilterStep): ColourMatrix {
  switch (op) {
    case 'brightness':
      return linear3([[a, 0, 0], [0, a, 0], [0, 0, a]]);
    case 'contrast':
      return linear3([[a, 0, 0], [0, a, 0], [0, 0, a]], 0.5 - 0.5 * a);
    case 'saturate':
      return linear3([
        [0.213 + 0.787 * a, 0.715 - 0.715 * a, 0.072 - 0.072 * a],
        [0.213 - 0.213 * a, 0.715 + 0.285 * a, 0.072 - 0.072 * a],
        [0.213 - 0.213 * a, 0.715 - 0.715 * a, 0.072 + 0.928 * a],
      ]);
    case 'hue-rotate': {
      const rad = (a * Math.PI) / 180;
      const c = Math.cos(rad);
      const s = Math.sin(rad);
      return linear3([
        [0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928],
        [0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.14, 0.072 - c * 0.072 - s * 0.283],
        [0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072],
      ]);
    }
    case 'sepia': {
      const k = 1 - Math.min(1, a);
      return linear3([
        [0.393 + 0.607 * k, 0.769 - 0.769 * k, 0.189 - 0.189 * k],
        [0.349 - 0.349 * k, 0.686 + 0.314 * k, 0.168 - 0.168 * k],
        [0.272 - 0.272 * k, 0.534 - 0.534 * k, 0.131 + 0.869 * k],
      ]);
    }
    case 'grayscale': {
      const k = 1 - Math.min(1, a);
      return linear3([
        [0.2126 + 0.7874 * k, 0.7152 - 0.7152 * k, 0.0722 - 0.0722 * k],
        [0.2126 - 0.2126 * k, 0.7152 + 0.2848 * k, 0.0722 - 0.0722 * k],
        [0.2126 - 0.2126 * k, 0.7152 - 0.7152 * k, 0.0722 + 0.9278 * k],
      ]);
    }
  }
}

/** The affine map that applies `inner`, then `outer`. */
export function composeMatrices(outer: ColourMatrix, inner: ColourMatrix): ColourMatrix {
  const row = (r: number): MatrixRow => {
    const a = outer[r];
    const at = (c: number) => a[0] * inner[0][c] + a[1] * inner[1][c] + a[2] * inner[2][c];
    return [at(0), at(1), at(2), at(3) + a[3]];
  };
  return [row(0), row(1), row(2)];
}

export function colourMatrix(visual: ColourSettings): ColourMatrix | null {
  const steps = colourSteps(visual);
  if (steps.length === 0) return null;
  return steps.reduce((running, step) => composeMatrices(stepMatrix(step), running), identityMatrix());
}

/** What the pixel path needs of a 2D context: a rectangle of pixels read and written back. */
export interface PixelAccess {
  getImageData(x: number, y: number, width: number, height: number): { data: Uint8ClampedArray };
  putImageData(image: { data: Uint8ClampedArray }, x: number, y: number): void;
}

/**
 * Rewrites the pixels of the rectangle (0, 0, width, height) through the matrix. Fully transparent
 * pixels are skipped; the others are transformed as stored (premultiplied or not).
 */
export function applyColourMatrix(
  ctx: PixelAccess,
  width: number,
  height: number,
  m: ColourMatrix,
): void {
  if (width <= 0 || height <= 0) return;
  const image = ctx.getImageData(0, 0, width, height);
  // Uint8ClampedArray stores with clamping to 0..255 and rounding ties to even, which is the
  // rounding wanted here, so the loop writes the plain sums.
  const px = image.data;
  const [r0, r1, r2, r3] = m[0];
  const [g0, g1, g2, g3] = m[1];
  const [b0, b1, b2, b3] = m[2];
  const ro = r3 * 255;
  const go = g3 * 255;
  const bo = b3 * 255;
  for (let i = 0; i < px.length; i += 4) {
    if (px[i + 3] === 0) continue;
    const R = px[i];
    const G = px[i + 1];
    const B = px[i + 2];
    px[i] = r0 * R + r1 * G + r2 * B + ro;
    px[i + 1] = g0 * R + g1 * G + g2 * B + go;
    px[i + 2] = b0 * R + b1 * G + b2 * B + bo;
  }
  ctx.putImageData(image, 0, 0);
}

/** Numbers in filter text: the same writer as the export graph's. */
export const filterNumber: (x: number) => string = graphNumber;

/** The largest gain colorchannelmixer accepts for one coefficient (FFmpeg 5.1 and 7). */
const mixerGainLimit = 2;

/**
 * The colour matrix as FFmpeg filter text. The mix runs in 32-bit float RGBA so that nothing is
 * clipped before the whole affine map is done, as in the preview: an 8-bit mixer followed by an
 * offset table clips in between (Noir white came out 200 instead of 255). The offsets ride on
 * the alpha term (alpha is 1 in an opaque picture), and a matrix with gains above the mixer's
 * limit (contrast 1.8 with Vivid, saturation 2.5) is mixed at a fraction and doubled back in
 * float, where no step clips.
 */
export function ffmpegColourFilter(visual: ColourSettings, keepAlpha = false): string {
  const m = colourMatrix(visual);
  if (!m) return '';
  const largest = Math.max(...m.flat().map(Math.abs));
  if (!Number.isFinite(largest)) return '';
  const doublings = largest > mixerGainLimit ? Math.ceil(Math.log2(largest / mixerGainLimit)) : 0;
  const scale = 2 ** -doublings;
  // Output channel `out` takes input red, green, blue and (for the offset) alpha.
  const row = (out: string, weights: MatrixRow) =>
    ['r', 'g', 'b', 'a'].map((input, i) => `${out}${input}=${filterNumber(weights[i] * scale)}`);
  const mixer = `colorchannelmixer=${[...row('r', m[0]), ...row('g', m[1]), ...row('b', m[2])].join(':')}`;
  const doubling = Array<string>(doublings).fill('colorchannelmixer=rr=2:gg=2:bb=2');
  // Back to 8 bits right away: later scaling and padding need not run on float pictures.
  return ['format=gbrapf32', mixer, ...doubling, keepAlpha ? 'format=gbrap' : 'format=gbrp'].join(',');
}
