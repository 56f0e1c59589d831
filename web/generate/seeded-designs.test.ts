import { describe, expect, it } from 'vitest';
import { seededRandom } from './random';
import { hslaText, hslToHex } from './colour';
import { paletteFor } from './palette';
import { colourFlowArgs, flowParams, flowSource } from './flow';

const draws = (seed: number, n = 3) => {
  const g = seededRandom(seed);
  return Array.from({ length: n }, g);
};

describe('seededRandom', () => {
  it.each([
    // Seed 0 starts from state 1: the published generator's own first values for state 1.
    [0, [0.6270739405881613, 0.002735721180215478, 0.5274470399599522]],
    [1, [0.5464560757391155, 0.45955629041418433, 0.2470416973810643]],
    [7, [0.8993907461408526, 0.035618846071884036, 0.5316002659965307]],
    [99999, [0.8044700990431011, 0.4947886907029897, 0.3208475122228265]],
    // Past 2^53 the rounded product is what is reduced.
    [1e7, [0.3136653152760118, 0.7924764505587518, 0.0018218692857772112]],
    [-3, [0.41019021230749786, 0.8037074515596032, 0.3666682525072247]],
  ])('seed %d gives its sequence', (seed, expected) => {
    expect(draws(seed)).toEqual(expected);
  });

  it('stays in [0, 1) and repeats for the same seed', () => {
    const values = draws(42, 10000);
    expect(values.every((v) => v >= 0 && v < 1)).toBe(true);
    expect(draws(42, 10000)).toEqual(values);
  });
});

describe('colour text', () => {
  it.each([
    [0, 100, 50, '#ff0000'],
    [120, 100, 50, '#00ff00'],
    [240, 100, 50, '#0000ff'],
    [-120, 100, 50, '#0000ff'],
    [480, 100, 50, '#00ff00'],
    [0, 0, 50, '#808080'],
    [60, 100, 25, '#808000'],
    [30, 50, 50, '#bf8040'],
    [0, 0, 100, '#ffffff'],
    [200, 80, 0, '#000000'],
    [278, 89.27090329583734, 22, '#45066a'],
  ])('hslToHex(%d, %d, %d) is %s', (h, s, l, hex) => {
    expect(hslToHex(h, s, l)).toBe(hex);
  });

  it.each([
    [[390, 45.5, 16, 0.75], 'hsla(30,45.5%,16%,0.75)'],
    [[-10, 60, 5], 'hsla(350,60%,5%,1)'],
    [[360, 0, 100, 0], 'hsla(0,0%,100%,0)'],
  ] as const)('hslaText%j is %s', (args, text) => {
    expect(hslaText(...(args as unknown as [number, number, number, number]))).toBe(text);
  });
});

describe('paletteFor', () => {
  it.each([
    [1, { hue: 278, dark: true, colors: [[278, 89.27090329583734, 16], [318, 89.27090329583734, 30], [258, 80.34381296625361, 46], [338, 95, 60]] }],
    [2, { hue: 57, dark: true, colors: [[57, 58.871758048189804, 16], [82, 58.871758048189804, 30], [44.5, 52.984582243370824, 46], [94.5, 73.8717580481898, 60]] }],
    // Hues beyond 360 stay in the record; the colour text wraps them.
    [7, { hue: 101, dark: true, colors: [[101, 77.64743503765203, 16], [281, 77.64743503765203, 30], [11, 69.88269153388683, 46], [371, 92.64743503765203, 60]] }],
  ])('seed %d', (seed, palette) => {
    expect(paletteFor(seed)).toEqual(palette);
  });

  it('is light four times in ten, over many seeds', () => {
    const light = Array.from({ length: 2000 }, (_, i) => paletteFor(i + 1)).filter((p) => !p.dark).length;
    expect(light / 2000).toBeGreaterThan(0.35);
    expect(light / 2000).toBeLessThan(0.45);
  });
});

describe('colour flow', () => {
  it('writes the source text for seed 1', () => {
    expect(flowSource(1, 1920, 1080, 30, 12)).toBe(
      'gradients=s=1920x1080:r=30:d=12:c0=0x45066a:c1=0xae0a64:c2=0x9822e7:c3=0xfb6456:c4=0x6a0653:x0=768:y0=486:x1=1919:y1=1079:n=5:type=radial:speed=0.0242:seed=1',
    );
    expect(flowSource(1, 1280, 720, 29.97, 2.5)).toMatch(/^gradients=s=1280x720:r=29.97:d=2.5:c0=/);
  });

  it('keeps every colour at 70 % lightness or below and the fifth colour 36 degrees past the first', () => {
    for (let seed = 1; seed <= 300; seed++) {
      const { colors, speed } = flowParams(seed);
      const [h, s, l] = paletteFor(seed).colors[0];
      if (colors.length === 5) expect(colors[4]).toBe(hslToHex(h + 36, s, Math.min(70, l + 6)));
      for (const colour of colors) {
        const [r, g, b] = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16) / 255);
        expect((Math.max(r, g, b) + Math.min(r, g, b)) / 2).toBeLessThanOrEqual(0.7 + 1 / 255);
      }
      expect(speed).toBeGreaterThanOrEqual(0.008);
      expect(speed).toBeLessThan(0.028);
    }
  });

  it.each([
    ['libx264', 'yuv420p'],
    ['h264_nvenc', 'yuv420p'],
    ['h264_qsv', 'nv12'],
  ])('runs %s with %s pictures', (encoder, pixels) => {
    expect(colourFlowArgs(7, { width: 1920, height: 1080, fps: 25 }, encoder, '/w/flow_7_1920x1080_25.mp4')).toEqual([
      '-f', 'lavfi', '-i', flowSource(7, 1920, 1080, 25, 12),
      '-c:v', encoder, '-b:v', '30000k', '-pix_fmt', pixels, '/w/flow_7_1920x1080_25.mp4',
    ]);
  });
});
