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

/** The FFmpeg source text for a lavfi input of that size, rate and length. */
export function flowSource(seed: number, width: number, height: number, rate: number, seconds: number): string {
  const { colors, type, speed } = flowParams(seed);
  const colourKeys = colors.map((colour, i) => `c${i}=0x${colour.slice(1)}`).join(':');
  return (
    `gradients=s=${width}x${height}:r=${rate}:d=${seconds}:${colourKeys}` +
    `:n=${colors.length}:type=${type}:speed=${speed.toFixed(4)}:seed=${seed}`
  );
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
