// Loads single pictures and video frames from their addresses for still rendering (the export
// thumbnail) and tilt measurement. Each call makes its own element, so several may run at once. A
// load that never finishes (a video whose seek never completes) gives up after a bounded wait, and
// a failed load releases its element.
import { makeFrameVideo, showVideoFrame } from './video-frame';

export interface LoadOptions {
  /** Milliseconds before giving up; `mediaWaitMs` by default. */
  timeoutMs?: number;
}

/** How long a picture or video may take to load, or a video to show its first frame or finish a seek. */
export const mediaWaitMs = 20_000;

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
  return settleOnce(options.timeoutMs ?? mediaWaitMs, 'Could not load picture', release, (succeed, fail) => {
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
  const ms = options.timeoutMs ?? mediaWaitMs;
  const video = makeFrameVideo(url);
  const release = () => {
    // Dropping the source and loading again frees the decoder and the connection now, not at
    // garbage collection.
    video.removeAttribute('src');
    video.load();
  };
  return settleOnce(ms, 'Could not load video', release, (succeed, fail) => {
    showVideoFrame(video, time, { timeoutMs: ms, endMargin: 0.05 }).then(() => succeed(video), fail);
  });
}
