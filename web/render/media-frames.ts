// Loads single media frames for still rendering (the export thumbnail) and tilt measurement. Each
// call makes its own element, so several may run at once. A load that never finishes (a video whose
// seek never completes) gives up after a bounded wait, and a failed load releases its element.
import type { Media } from '../model/project';
import { mediaUrl } from '../bridge/paths';
import type { Picture } from './picture';

export interface LoadOptions {
  /** Milliseconds before giving up; 15 s by default. */
  timeoutMs?: number;
}

const defaultTimeoutMs = 15_000;

function waitedTooLong(message: string, ms: number): Error {
  return new Error(`${message}: no answer after ${ms / 1000} s`);
}

/** Settles once: the first of load, error or time-out wins, and the element is let go on failure. */
function settleOnce<T>(
  ms: number,
  message: string,
  release: () => void,
  start: (succeed: (value: T) => void, fail: () => void) => void,
): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    let done = false;
    const timer = setTimeout(() => finish(() => reject(waitedTooLong(message, ms)), true), ms);
    function finish(settle: () => void, failed: boolean) {
      if (done) return;
      done = true;
      clearTimeout(timer);
      if (failed) release();
      settle();
    }
    start(
      (value) => finish(() => resolve(value), false),
      () => finish(() => reject(new Error(message)), true),
    );
  });
}

export function loadPicture(url: string, options: LoadOptions = {}): Promise<HTMLImageElement> {
  const img = new Image();
  const release = () => {
    img.onload = img.onerror = null;
    img.removeAttribute('src');
  };
  return settleOnce(options.timeoutMs ?? defaultTimeoutMs, 'Could not load picture', release, (succeed, fail) => {
    img.crossOrigin = 'anonymous';
    img.decoding = 'async';
    img.onload = () => {
      img.onload = img.onerror = null;
      succeed(img);
    };
    img.onerror = fail;
    img.src = url;
  });
}

/** A muted video element showing `time` seconds in, or 0.05 s before its end when that is earlier. */
export function loadVideoFrame(url: string, time: number, options: LoadOptions = {}): Promise<HTMLVideoElement> {
  const video = document.createElement('video');
  const release = () => {
    video.onloadedmetadata = video.onseeked = video.onerror = null;
    // Dropping the source and loading again frees the decoder and the connection now, not at
    // garbage collection.
    video.removeAttribute('src');
    video.load();
  };
  return settleOnce(options.timeoutMs ?? defaultTimeoutMs, 'Could not load video', release, (succeed, fail) => {
    video.muted = true;
    video.crossOrigin = 'anonymous';
    video.preload = 'auto';
    video.playsInline = true;
    video.onerror = fail;
    video.onloadedmetadata = () => {
      const wanted = Math.max(0, Number.isFinite(time) ? time : 0);
      const duration = video.duration;
      video.onseeked = () => {
        video.onloadedmetadata = video.onseeked = video.onerror = null;
        succeed(video);
      };
      // A stream without a known length cannot be held 0.05 s before its end.
      video.currentTime = Number.isFinite(duration) ? Math.min(wanted, Math.max(0, duration - 0.05)) : wanted;
    };
    video.src = url;
  });
}

/** A picture of the media at a source time: a picture's working copy, or a video's preview copy. */
export async function loadMediaFrame(media: Media, time: number, options: LoadOptions = {}): Promise<Picture> {
  if (media.kind === 'image') {
    const img = await loadPicture(mediaUrl(media.work || media.path), options);
    return { el: img, w: img.naturalWidth, h: img.naturalHeight };
  }
  const video = await loadVideoFrame(mediaUrl(media.proxy || media.path), time, options);
  return { el: video, w: video.videoWidth, h: video.videoHeight };
}
