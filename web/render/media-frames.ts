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

// How far a shown frame may lie from the asked time and still count as the frame there (a frame
// lasts at most this long at 10 frames per second or more).
const frameTolerance = 0.1;
// How long to wait after the seek for the frame to reach the element when the web view does not
// report it; it normally arrives within a few milliseconds.
const frameWaitMs = 500;

/**
 * Calls `shown` once the element shows a frame near `target`. Chromium fires `seeked` before the
 * new frame is handed to the element, so drawing at `seeked` can paint the old frame (or nothing);
 * where the web view reports shown frames (`requestVideoFrameCallback`) that report is awaited,
 * with a short bound, and elsewhere the frame is taken at `seeked` once one is decoded.
 */
function watchShownFrame(video: HTMLVideoElement, target: number, shown: () => void): { seeked: () => void; stop: () => void } {
  let lastShown = Number.NaN;
  let seeked = false;
  let callback = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const near = () => Math.abs(lastShown - target) <= frameTolerance;
  const finish = () => {
    stop();
    shown();
  };
  const stop = () => {
    if (callback && 'cancelVideoFrameCallback' in video) video.cancelVideoFrameCallback(callback);
    callback = 0;
    clearTimeout(timer);
    video.oncanplay = null;
  };
  const reports = 'requestVideoFrameCallback' in video;
  const onFrame = (_now: number, frame: VideoFrameCallbackMetadata) => {
    lastShown = frame.mediaTime;
    if (seeked && near()) finish();
    else callback = video.requestVideoFrameCallback(onFrame);
  };
  if (reports) callback = video.requestVideoFrameCallback(onFrame);
  return {
    seeked: () => {
      seeked = true;
      if (video.readyState < HTMLMediaElement.HAVE_CURRENT_DATA) {
        // Nothing decoded at the new place yet: wait for it, then look again.
        video.oncanplay = () => {
          video.oncanplay = null;
          if (!reports || near()) finish();
          else timer = setTimeout(finish, frameWaitMs);
        };
        return;
      }
      if (!reports || near()) finish();
      else timer = setTimeout(finish, frameWaitMs);
    },
    stop,
  };
}

/** A muted video element showing `time` seconds in, or 0.05 s before its end when that is earlier. */
export function loadVideoFrame(url: string, time: number, options: LoadOptions = {}): Promise<HTMLVideoElement> {
  const video = document.createElement('video');
  let watch: ReturnType<typeof watchShownFrame> | undefined;
  const detach = () => {
    watch?.stop();
    video.onloadedmetadata = video.onseeked = video.onerror = null;
  };
  const release = () => {
    detach();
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
      // A stream without a known length cannot be held 0.05 s before its end.
      const target = Number.isFinite(duration) ? Math.min(wanted, Math.max(0, duration - 0.05)) : wanted;
      watch = watchShownFrame(video, target, () => {
        detach();
        succeed(video);
      });
      video.onseeked = () => watch?.seeked();
      video.currentTime = target;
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
