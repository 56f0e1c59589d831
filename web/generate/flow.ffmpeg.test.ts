// The colour flow's swatch against the clip FFmpeg makes from the same source text: the swatch is
// the clip's middle frame.
import { describe, expect, it } from 'vitest';
import { ffmpeg } from '../tests/ffmpeg-tools';
import { flowParams, flowPicture, flowSource, flowSwatchFrame, flowTypes } from './flow';

/** The first seed of each gradient type. */
const seedOfType = (type: string) => Array.from({ length: 200 }, (_, i) => i + 1).find((seed) => flowParams(seed).type === type)!;

describe('a colour flow clip', () => {
  it.each(flowTypes.map((type) => [type, seedOfType(type)] as const))('of a %s gradient (seed %i) shows its swatch at its middle frame', async (_type, seed) => {
    const [W, H, rate] = [640, 360, 25];
    const [w, h] = [160, 90];
    const frame = flowSwatchFrame(rate);
    const { stdout } = await ffmpeg([
      '-f', 'lavfi', '-i', flowSource(seed, W, H, rate, 12),
      // Through the clip's own pixel format, as the added clip is stored.
      '-vf', `select=eq(n\\,${frame}),format=yuv420p,scale=${w}:${h}:flags=area,format=rgb24`,
      '-frames:v', '1', '-f', 'rawvideo', '-',
    ]);
    const clip = Buffer.from(stdout, 'latin1');
    const swatch = flowPicture(seed, W, H, frame, w, h);
    let sum = 0;
    for (let p = 0; p < w * h; p++) for (let c = 0; c < 3; c++) sum += Math.abs(clip[p * 3 + c] - swatch[p * 4 + c]);
    expect(sum / (w * h * 3)).toBeLessThan(4);
  });
});
