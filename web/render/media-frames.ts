// Loads single pictures and video frames from their addresses for still rendering (the export
// thumbnail) and tilt measurement. Each call makes its own element, so several may run at once. A
// load that never finishes (a video whose seek never completes) gives up after a bounded wait, and
// a failed load releases its element.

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

// How far a shown frame may lie from the asked time and still count as the frame there (a frame
// lasts at most this long at 10 frames per second or more).
const frameTolerance = 0.1;
// How long to wait after the seek for the web view to report the new frame before looking at
// the element's picture instead; the report normally comes within a few milliseconds.
const frameReportWaitMs = 500;
const pollMs = 20;

/** Whether the element has a picture to draw: drawing one without it paints nothing. */
function hasPicture(video: HTMLVideoElement, probe: CanvasRenderingContext2D | null): boolean {
  if (!probe) return true;
  try {
    probe.clearRect(0, 0, 1, 1);
    probe.drawImage(video, 0, 0, 1, 1);
    return probe.getImageData(0, 0, 1, 1).data[3] > 0;
  } catch {
    // A picture from another origin cannot be read back: nothing to learn, take it as it is.
    return true;
  }
}

/**
 * Calls `shown` once the element shows the frame at `target`. Browsers fire `seeked` before the
 * new frame reaches the element (Chromium may still show the old frame; WebKitGTK may show none
 * while busy), so drawing at `seeked` can paint the wrong frame or nothing. Where the web view
 * reports shown frames (`requestVideoFrameCallback`) the report of a frame near `target` is
 * awaited; without one, or when none comes soon, the element's picture is polled until it has one.
 */
function watchShownFrame(video: HTMLVideoElement, target: number, shown: () => void): { seeked: () => void; stop: () => void } {
  let lastShown = Number.NaN;
  let seeked = false;
  let stopped = false;
  let callback = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const probe = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  const reports = 'requestVideoFrameCallback' in video;
  const near = () => Math.abs(lastShown - target) <= frameTolerance;
  const stop = () => {
    stopped = true;
    if (callback && 'cancelVideoFrameCallback' in video) video.cancelVideoFrameCallback(callback);
    callback = 0;
    clearTimeout(timer);
    video.oncanplay = null;
  };
  const finish = () => {
    if (stopped) return;
    stop();
    shown();
  };
  const poll = () => {
    if (stopped) return;
    if (video.readyState >= HTMLMediaElement.HAVE_CURRENT_DATA && hasPicture(video, probe)) finish();
    else timer = setTimeout(poll, pollMs);
  };
  const onFrame = (_now: number, frame: VideoFrameCallbackMetadata) => {
    lastShown = frame.mediaTime;
    if (seeked && near() && hasPicture(video, probe)) finish();
    else if (!stopped) callback = video.requestVideoFrameCallback(onFrame);
  };
  if (reports) callback = video.requestVideoFrameCallback(onFrame);
  return {
    seeked: () => {
      seeked = true;
      if (reports && near() && video.readyState >= HTMLMediaElement.HAVE_CURRENT_DATA && hasPicture(video, probe)) finish();
      else if (reports) timer = setTimeout(poll, frameReportWaitMs);
      else poll();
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
  return settleOnce(options.timeoutMs ?? mediaWaitMs, 'Could not load video', release, (succeed, fail) => {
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
