// Frame-by-frame arithmetic of the device export, where every frame is drawn in the page and
// handed to the device's hardware encoder.
import type { Project } from '../model/project';
import { movieLength } from '../model/timeline';
import { emptyTimelineMessage } from './export-graph';
import { effectiveVideoKbps, outputSize } from './output';
import type { ExportSettings } from './presets';

/** Bit rate when the settings leave it automatic: a tenth of a bit per pixel and frame, 2000..80000 kbit/s. */
export function autoKbps(width: number, height: number, fps: number): number {
  const kbps = (width * height * fps * 0.1) / 1000;
  return Math.round(Math.min(80000, Math.max(2000, kbps)));
}

/** Frames of a movie: at least one, so that even the shortest movie makes a file. */
export function deviceFrameCount(length: number, fps: number): number {
  return Math.max(1, Math.round(length * fps));
}

/** Share of the job's progress bar that the pictures take; sound mixing and muxing follow. */
export const framesProgressShare = 0.92;

export interface FrameReport {
  fraction: number;
  speed: string;
}

/**
 * What to report after frame `n` has been handed over: only every fifth frame (0, 5, 10, ...),
 * and a speed only once the clock has run for more than a second.
 */
export function frameReport(n: number, frameCount: number, fps: number, elapsedSeconds: number): FrameReport | null {
  if (n % 5 !== 0) return null;
  const fraction = (framesProgressShare * (n + 1)) / frameCount;
  const speed = elapsedSeconds > 1 ? `${((n + 1) / fps / elapsedSeconds).toFixed(2)}x` : '';
  return { fraction, speed };
}

export type DevicePlatform = 'android' | 'ios';

export interface DeviceVideoPlan {
  /** Movie length, seconds. */
  length: number;
  width: number;
  height: number;
  fps: number;
  frames: number;
  kbps: number;
  codec: 'h264' | 'hevc';
  container: 'mp4' | 'mov';
}

/** What the device encoder is asked for; fails with the user's message when the device cannot export it. */
export function deviceVideoPlan(project: Project, settings: ExportSettings, platform: DevicePlatform): DeviceVideoPlan {
  const length = movieLength(project);
  if (!(length > 0)) throw new Error(emptyTimelineMessage);
  const codec = settings.codec;
  if (codec !== 'h264' && codec !== 'hevc') {
    const where = platform === 'android' ? 'On this device' : 'On iPad and iPhone';
    throw new Error(`${where} Tesselon exports H.264 or HEVC video.`);
  }
  const { w, h } = outputSize(settings, project.width, project.height);
  const fps = settings.fps || project.fps;
  return {
    length,
    width: w,
    height: h,
    fps,
    frames: deviceFrameCount(length, fps),
    kbps: effectiveVideoKbps(settings, fps) || autoKbps(w, h, fps),
    codec,
    // Android's muxer writes MP4 only.
    container: settings.container === 'mov' && platform !== 'android' ? 'mov' : 'mp4',
  };
}
