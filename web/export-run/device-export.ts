// Export on phones and tablets, which have no FFmpeg: every frame is drawn by the preview's
// compositor, handed to the device's hardware encoder as a JPEG, and the sound, described as a
// plan of segments with gain ramps, is mixed by the device plugin and muxed with the pictures.
import type { Project } from '../model/project';
import { composeFrame } from '../render/compose-frame';
import { deviceVideoPlan, frameReport, type DevicePlatform } from '../export/device-frames';
import { cancelledMessage } from '../export/export-job';
import type { ExportSettings } from '../export/presets';
import { soundPlan } from '../export/sound-plan';
import { deviceCall, deviceCallQuietly } from '../bridge/device-plugin';
import { createFrameSource } from './frame-source';
import { joinPath } from '../bridge/paths';
import { isAndroid } from '../bridge/platform';

export interface DeviceExportRequest {
  project: Project;
  settings: ExportSettings;
  /** Path of the finished movie. */
  out: string;
  /** The work folder. */
  cache: string;
  /** True once the user has cancelled. */
  cancelled: () => boolean;
  onProgress: (fraction: number, speed: string) => void;
}

const jpegQuality = 0.92;

function canvasOf(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

function jpegBase64(canvas: HTMLCanvasElement): string {
  const url = canvas.toDataURL('image/jpeg', jpegQuality);
  return url.slice(url.indexOf(',') + 1);
}

/** Completes when the movie is at `out`; fails with the user's message, or "Cancelled". */
export async function exportOnDevice(
  request: DeviceExportRequest,
  platform: DevicePlatform = isAndroid ? 'android' : 'ios',
): Promise<void> {
  const { project, settings, out, cache, cancelled, onProgress } = request;
  const plan = deviceVideoPlan(project, settings, platform);
  const stamp = Date.now().toString(36);
  const picturePath = joinPath(cache, `picture_${stamp}.${plan.container}`);
  const soundPath = joinPath(cache, `sound_${stamp}.m4a`);
  const canvas = canvasOf(plan.width, plan.height);
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('This web view cannot draw on a canvas');
  const scratch = { a: canvasOf(plan.width, plan.height), b: canvasOf(plan.width, plan.height) };
  const source = createFrameSource(project);
  try {
    // At most one frame is with the encoder while the next one is drawn.
    let inFlight: Promise<unknown> | null = null;
    try {
      await deviceCall('video_begin', {
        path: picturePath,
        width: plan.width,
        height: plan.height,
        fps: plan.fps,
        kbps: plan.kbps,
        codec: plan.codec,
        container: plan.container,
      });
      const started = performance.now();
      for (let n = 0; n < plan.frames; n++) {
        if (cancelled()) throw new Error(cancelledMessage);
        const time = n / plan.fps;
        const lookup = await source.at(time);
        composeFrame(ctx, { project, time, width: plan.width, height: plan.height, pictures: lookup, scratch });
        const data = jpegBase64(canvas);
        if (inFlight) await inFlight;
        inFlight = deviceCall('video_frame', { data, index: n });
        // Its failure is taken up when the next frame waits for it; until then it is not unhandled.
        inFlight.catch(() => undefined);
        const report = frameReport(n, plan.frames, plan.fps, (performance.now() - started) / 1000);
        if (report) onProgress(report.fraction, report.speed);
      }
      if (inFlight) await inFlight;
      await deviceCall('video_end');
    } catch (error) {
      if (inFlight) await inFlight.catch(() => undefined);
      await deviceCallQuietly('video_cancel');
      await deviceCallQuietly('remove', { path: picturePath });
      throw error;
    }
  } finally {
    source.close();
  }

  let soundWritten = false;
  let mixStarted = false;
  try {
    onProgress(0.94, '');
    const sound = soundPlan(project);
    if (sound.segments.length > 0) {
      mixStarted = true;
      soundWritten = (await deviceCall('audio_mix', { out: soundPath, duration: plan.length, segments: sound.segments })).audio;
    }
    if (cancelled()) throw new Error(cancelledMessage);
    onProgress(0.97, '');
    await deviceCall('mux', {
      video: picturePath,
      audio: soundWritten ? soundPath : null,
      out,
      container: plan.container,
      title: project.name,
    });
  } catch (error) {
    // A failed mix or mux, or a late cancel, leaves nothing worth keeping in the work folder.
    await deviceCallQuietly('remove', { path: picturePath });
    if (mixStarted) await deviceCallQuietly('remove', { path: soundPath });
    throw error;
  }
  await deviceCallQuietly('remove', { path: picturePath });
  if (soundWritten) await deviceCallQuietly('remove', { path: soundPath });
}
