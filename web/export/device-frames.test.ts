import { describe, expect, it } from 'vitest';
import { newProject, newTextItem, type Project } from '../model/project';
import { autoKbps, deviceFrameCount, deviceVideoPlan, frameReport } from './device-frames';
import { findPreset, type ExportSettings } from './presets';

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

describe('deviceVideoPlan', () => {
  const movie = (seconds: number, patch: Partial<Project> = {}): Project => ({
    ...newProject(),
    width: 1920,
    height: 1080,
    texts: seconds > 0 ? [newTextItem(0, 'Hi', {}, seconds)] : [],
    ...patch,
  });
  const preset = (id: string, patch: Partial<ExportSettings> = {}): ExportSettings => ({ ...findPreset(id)!, ...patch });

  it.each([
    ['10 s at 30 fps', movie(10), preset('yt-1080'), 'android', { frames: 300, fps: 30, width: 1920, height: 1080, kbps: 10000, container: 'mp4' }],
    ['0.01 s still gives a frame', movie(0.01), preset('yt-1080'), 'android', { frames: 1 }],
    ['60 fps movie raises the bit rate', movie(2, { fps: 60 }), preset('yt-4k'), 'ios', { fps: 60, kbps: 67500, width: 3840 }],
    ['automatic bit rate', movie(2), preset('yt-1080', { videoKbps: 0 }), 'ios', { kbps: 6221 }],
    ['preset frame rate wins', movie(2, { fps: 60 }), preset('tiktok'), 'ios', { fps: 30, frames: 60, width: 1080, height: 1920 }],
    ['mov on iOS', movie(2), preset('yt-1080', { container: 'mov' }), 'ios', { container: 'mov' }],
    ['mov on Android becomes mp4', movie(2), preset('yt-1080', { container: 'mov' }), 'android', { container: 'mp4' }],
  ] as const)('%s', (_name, project, settings, platform, expected) => {
    expect(deviceVideoPlan(project, settings, platform)).toMatchObject(expected);
  });

  it.each([
    ['an empty timeline', movie(0), preset('yt-1080'), 'ios', 'The timeline is empty. Add photos, videos, titles or music first.'],
    ['VP9 on a tablet', movie(2), preset('webm'), 'ios', 'On iPad and iPhone Tesselon exports H.264 or HEVC video.'],
    ['VP9 on Android', movie(2), preset('webm'), 'android', 'On this device Tesselon exports H.264 or HEVC video.'],
    ['GIF on Android', movie(2), preset('gif'), 'android', 'On this device Tesselon exports H.264 or HEVC video.'],
  ] as const)('refuses %s', (_name, project, settings, platform, message) => {
    expect(() => deviceVideoPlan(project, settings, platform)).toThrow(message);
  });
});
