// "Colour flow" backgrounds: slowly moving colour made by FFmpeg's `gradients` source. The seed
// picks the colours, gradient type and speed, and is handed to the source too, so one seed always
// gives the same animation.
import { hslToHex } from './colour';
import { paletteFor } from './palette';
import { seededRandom } from './random';

/** The gradient types of FFmpeg's `gradients` source. */
export const flowTypes = ['linear', 'radial', 'circular', 'spiral'] as const;
export type FlowType = (typeof flowTypes)[number];

export interface FlowParams {
  /** 3 to 5 colours, "#rrggbb". */
  colors: string[];
  type: FlowType;
  /** 0.008 to 0.028. */
  speed: number;
}

/** How long a colour-flow clip is, in seconds. */
export const flowSeconds = 12;

export function flowParams(seed: number): FlowParams {
  const g = seededRandom(seed * 13 + 1);
  const palette = paletteFor(seed);
  const count = 3 + Math.floor(g() * 3);
  const colors: string[] = [];
  for (let i = 0; i < count; i++) {
    const [h, s, l] = palette.colors[i % 4];
    // Kept at 70 % lightness or below: the lightest palette colour would wash the motion out.
    colors.push(hslToHex(h + 9 * i, s, Math.min(70, l + 6)));
  }
  const type = flowTypes[Math.floor(g() * 4)];
  const speed = 0.008 + g() * 0.02;
  return { colors, type, speed };
}

/**
 * Where the source's gradient line starts and ends at its first frame; the source turns both
 * points about the frame's centre as it plays. Left to the seed, FFmpeg puts them anywhere in the
 * frame, which gave a thin band between two flat colours or a small bullseye: a linear flow runs
 * corner to corner, the others are centred where the swatch's radial gradient is and reach its
 * farthest corner.
 */
export function flowLine(type: FlowType, width: number, height: number): { x0: number; y0: number; x1: number; y1: number } {
  const end = { x1: width - 1, y1: height - 1 };
  return type === 'linear' ? { x0: 0, y0: 0, ...end } : { x0: Math.round(width * 0.4), y0: Math.round(height * 0.45), ...end };
}

/** The speed as the source reads it: written with four decimals. */
const sourceSpeed = (speed: number) => Number(speed.toFixed(4));

/** The FFmpeg source text for a lavfi input of that size, rate and length. */
export function flowSource(seed: number, width: number, height: number, rate: number, seconds: number): string {
  const { colors, type, speed } = flowParams(seed);
  const colourKeys = colors.map((colour, i) => `c${i}=0x${colour.slice(1)}`).join(':');
  const { x0, y0, x1, y1 } = flowLine(type, width, height);
  return (
    `gradients=s=${width}x${height}:r=${rate}:d=${seconds}:${colourKeys}` +
    `:x0=${x0}:y0=${y0}:x1=${x1}:y1=${y1}` +
    `:n=${colors.length}:type=${type}:speed=${speed.toFixed(4)}:seed=${seed}`
  );
}

/** The frame of a 12 s colour flow its swatch shows: the middle one. */
export function flowSwatchFrame(rate: number): number {
  return Math.floor((flowSeconds * rate) / 2);
}

/**
 * The colour flow's picture at frame `frame` of a `width` x `height` clip, drawn `outW` x `outH`
 * (RGBA bytes), by the rules of FFmpeg's `gradients` source: the gradient line turned by
 * frame x speed radians about the centre, each pixel's place along it (linear), its distance from
 * the start (radial) or its angle about the start (circular, spiral) picking a colour between
 * neighbours of the list. The swatch is this picture, so it shows what the clip will.
 */
export function flowPicture(seed: number, width: number, height: number, frame: number, outW: number, outH: number): Uint8ClampedArray<ArrayBuffer> {
  const { colors, type, speed } = flowParams(seed);
  const rgb = colors.map((c) => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)));
  const line = flowLine(type, width, height);
  const angle = (frame * sourceSpeed(speed)) % (2 * Math.PI);
  const [cos, sin] = [Math.cos(angle), Math.sin(angle)];
  const [w2, h2] = [width / 2, height / 2];
  const turn = (x: number, y: number) => [(x - w2) * cos - (y - h2) * sin + w2, (x - w2) * sin + (y - h2) * cos + h2];
  const [ox, oy] = turn(line.x0, line.y0);
  const [dx, dy] = turn(line.x1, line.y1);
  const [odx, ody] = [dx - ox, dy - oy];
  const wrap = rgb.length + (type === 'circular' || type === 'spiral' ? 1 : 0);
  const out = new Uint8ClampedArray(outW * outH * 4);
  for (let j = 0; j < outH; j++) {
    for (let i = 0; i < outW; i++) {
      const x = ((i + 0.5) * width) / outW - 0.5;
      const y = ((j + 0.5) * height) / outH - 0.5;
      const [opx, opy] = [x - ox, y - oy];
      let place: number;
      if (type === 'linear') place = (opx * odx + opy * ody) / (odx * odx + ody * ody);
      else if (type === 'radial') place = Math.hypot(opx, opy) / Math.hypot(odx, ody);
      else if (type === 'circular') place = (Math.atan2(opx, opy) + Math.PI) / (2 * Math.PI);
      else place = ((Math.atan2(opx, opy) + Math.PI + x / Math.max(ox, dx)) % (2 * Math.PI)) / (2 * Math.PI);
      const at = (j * outW + i) * 4;
      const colour = colourAlong(rgb, wrap, Math.min(1, Math.max(0, place)));
      out.set([colour[0], colour[1], colour[2], 255], at);
    }
  }
  return out;
}

/** The colour at `step` (0..1) along the list, `wrap` places long (one more than the list when it wraps back to the first colour). */
function colourAlong(rgb: number[][], wrap: number, step: number): number[] {
  if (step <= 0) return rgb[0];
  if (step >= 1) return rgb[rgb.length - 1];
  const scaled = step * (wrap - 1);
  let i = Math.floor(scaled);
  let j = i + 1;
  if (i >= rgb.length - 1) {
    i = rgb.length - 1;
    j = 0;
  }
  const f = scaled - Math.floor(scaled);
  return [0, 1, 2].map((c) => Math.round(rgb[i][c] * (1 - f) + rgb[j][c] * f));
}

/** FFmpeg's arguments (after the host's fixed ones) that render the colour flow for 12 s into
 * `output`; Quick Sync encoders take nv12 pictures, the others yuv420p. */
export function colourFlowArgs(
  seed: number,
  size: { width: number; height: number; fps: number },
  encoder: string,
  output: string,
): string[] {
  return [
    '-f',
    'lavfi',
    '-i',
    flowSource(seed, size.width, size.height, size.fps, flowSeconds),
    '-c:v',
    encoder,
    '-b:v',
    '30000k',
    '-pix_fmt',
    encoder.endsWith('_qsv') ? 'nv12' : 'yuv420p',
    output,
  ];
}
