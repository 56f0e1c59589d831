import { describe, expect, it } from 'vitest';
import { autoKbps, deviceFrameCount, frameReport } from './device-frames';

describe('autoKbps', () => {
  it.each([
    [1920, 1080, 30, 6221],
    [3840, 2160, 60, 49766],
    [7680, 4320, 60, 80000],
    [640, 360, 24, 2000],
  ])('%i x %i at %i fps gives %i', (w, h, fps, kbps) => {
    expect(autoKbps(w, h, fps)).toBe(kbps);
  });
});

describe('deviceFrameCount', () => {
  it.each([
    [10, 30, 300],
    [0.01, 30, 1],
    [7.49, 2, 15],
  ])('%f s at %f fps gives %i frames', (length, fps, frames) => {
    expect(deviceFrameCount(length, fps)).toBe(frames);
  });
});

describe('frameReport', () => {
  it('reports after frames 0, 5, ..., 295 of a 10 s movie at 30 fps, never above 0.92', () => {
    const reported: number[] = [];
    let highest = 0;
    for (let n = 0; n < 300; n++) {
      const report = frameReport(n, 300, 30, 0.5);
      if (!report) continue;
      reported.push(n);
      highest = Math.max(highest, report.fraction);
    }
    expect(reported).toEqual(Array.from({ length: 60 }, (_, i) => i * 5));
    expect(highest).toBeCloseTo((0.92 * 296) / 300, 9);
    expect(highest).toBeLessThanOrEqual(0.92);
  });

  it.each([
    ['no speed within the first second', 5, 1, ''],
    ['speed with two decimals afterwards', 30, 2, '0.52x'],
    ['faster than real time', 90, 2.25, '1.35x'],
  ] as const)('%s', (_name, n, elapsed, speed) => {
    expect(frameReport(n, 300, 30, elapsed)?.speed).toBe(speed);
  });

  it('says nothing between the fifth frames', () => {
    expect(frameReport(7, 300, 30, 3)).toBeNull();
  });
});
