// A video's thumbnail and preview proxy, and the waveform picture of anything with sound.
import type { Media } from '../model/project';
import { pickEncoder } from '../export/encoders';
import { isMobile } from '../bridge/platform';
import { workFilePath } from '../bridge/paths';
import { runFfmpeg } from '../bridge/ffmpeg';
import { isNotRegularFile } from './not-regular';
import type { RunJob } from './job-scope';
import { deviceCall } from '../bridge/device-plugin';
import { proxyArgs, thumbnailTime, videoThumbnailArgs, waveformArgs } from './prepare-args';
import type { EditorStore } from '../model/store';
import { workFileEndings } from '../model/local-files';

/** The proxy's encoder: the preferred H.264 encoder that passed the host's test, hardware allowed. */
export function proxyEncoder(encoders: readonly string[]): string {
  return pickEncoder('h264', encoders, true) ?? 'libx264';
}

export async function prepareVideo(store: EditorStore, media: Media, folder: string, encoders: readonly string[], run: RunJob = runFfmpeg): Promise<void> {
  const thumb = workFilePath(folder, media.id, workFileEndings.thumb);
  const at = thumbnailTime(media.duration);
  if (isMobile) {
    await deviceCall('thumbnail', { path: media.path, out: thumb, at, max: 320 }).catch(() => undefined);
    store.updateMedia(media.id, { thumb, status: 'ready' });
    return;
  }
  // A missing thumbnail is not worth failing for: the tile then shows no picture.
  await run(videoThumbnailArgs(media.path, at, thumb)).catch(() => undefined);
  store.updateMedia(media.id, { thumb });
  const proxy = workFilePath(folder, media.id, workFileEndings.proxy);
  await run(proxyArgs(media.path, proxyEncoder(encoders), proxy, media.duration));
  store.updateMedia(media.id, { proxy, status: 'ready' });
}

export async function prepareWaveform(store: EditorStore, media: Media, folder: string, run: RunJob = runFfmpeg): Promise<void> {
  const wave = workFilePath(folder, media.id, workFileEndings.wave);
  try {
    if (isMobile) await deviceCall('waveform', { path: media.path, out: wave, width: 1600, height: 120 });
    else await run(waveformArgs(media.path, wave, media.duration));
  } catch (error) {
    // A file that cannot be read at all is the record's failure; otherwise silent: the sound rows
    // then draw without a waveform.
    if (isNotRegularFile(error)) throw error;
  }
  store.updateMedia(media.id, { wave, status: 'ready' });
}
