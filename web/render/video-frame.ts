// Showing a video element's frame at a source time, for everything that draws video frames: the
// stills and tilt measurement, the device export's frame source and the preview engine.
//
// Browsers say a seek is done (`seeked`, and a new element's `loadeddata`) before the frame there
// is the one drawImage gets: Chromium may still hand over the frame from before the seek, or
// nothing (about one fresh element in thirty); WebKitGTK may hold no picture at all while it is
// busy. So a frame counts as shown only once the web view has reported showing a frame near the
// asked time (`requestVideoFrameCallback`) and the element really draws a picture. Under load the
// report can be skipped while the element still paints the frame from before the seek: where the
// element has reported frames before, the seek is made again until a report comes, and the work
// fails with a message when none comes in time; what the element paints is never taken on trust.
// Only a web view that gives this element no reports at all has its picture looked at instead.
import { unreadableMediaError, waitForMedia } from './wait-for-media';

export interface ShowFrameOptions {
  /** Milliseconds each step (loading, seeking, the frame reaching the element) may take. */
  timeoutMs: number;
  /** A time past the end is held this many seconds before the end. */
  endMargin: number;
}

// How far a shown frame may lie from the asked time and still count as the frame there (a frame
// lasts at most this long at 10 frames per second or more).
const frameTolerance = 0.1;
// How long to wait for the web view to report the new frame before seeking again (or, for an
// element that never reported a frame, looking at its picture instead); the report normally comes
// with the next painted frame.
const frameReportWaitMs = 500;
const pollMs = 20;
/** A report of a frame handed over this long before a seek is of a frame from before it. */
const lateReportMs = 100;
/** How far a seek made again first steps away from the asked time: well past the frame tolerance. */
const retreat = 3 * frameTolerance;
/** An element already this close to the asked time is not sought again. */
const seekTolerance = 0.0005;

interface FrameReports {
  /** Source time of the last frame the web view reported showing; NaN after a new seek. */
  last: number;
  /** When the web view handed that frame over to be shown (its clock, `performance.now`). */
  presented: number;
  reported: boolean;
  readonly listeners: Set<() => void>;
}

const reportsByVideo = new WeakMap<HTMLVideoElement, FrameReports>();

/** The element's frame reports, watched from the first call on; null where the web view gives none. */
function frameReports(video: HTMLVideoElement): FrameReports | null {
  if (!('requestVideoFrameCallback' in video)) return null;
  let reports = reportsByVideo.get(video);
  if (!reports) {
    const watched: FrameReports = { last: Number.NaN, presented: Number.NaN, reported: false, listeners: new Set() };
    const onFrame = (_now: number, frame: VideoFrameCallbackMetadata) => {
      video.requestVideoFrameCallback(onFrame);
      watched.last = frame.mediaTime;
      watched.presented = frame.presentationTime;
      watched.reported = true;
      for (const listener of watched.listeners) listener();
    };
    video.requestVideoFrameCallback(onFrame);
    reportsByVideo.set(video, watched);
    reports = watched;
  }
  return reports;
}

/** Calls `listener` for every frame the web view reports the element shows; returns the way to stop. */
export function watchShownFrames(video: HTMLVideoElement, listener: () => void): () => void {
  const reports = frameReports(video);
  if (!reports) return () => {};
  reports.listeners.add(listener);
  return () => reports.listeners.delete(listener);
}

/** Whether the web view has reported a frame this element showed, so that its frames can be awaited. */
export function reportsShownFrames(video: HTMLVideoElement): boolean {
  return reportsByVideo.get(video)?.reported ?? false;
}

/** Whether the element holds a decoded frame of known size. */
export function hasVideoFrame(video: HTMLVideoElement): boolean {
  return video.readyState >= HTMLMediaElement.HAVE_CURRENT_DATA && video.videoWidth > 0;
}

/** Whether drawing the element paints something: drawing one without a picture paints nothing. */
function drawsPicture(video: HTMLVideoElement, probe: CanvasRenderingContext2D | null): boolean {
  if (video.readyState < HTMLMediaElement.HAVE_CURRENT_DATA) return false;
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

/** The time to seek to for `time`: not before the start, and `endMargin` before a known end. */
function heldTime(time: number, duration: number, endMargin: number): number {
  const wanted = Math.max(0, Number.isFinite(time) ? time : 0);
  // A stream without a known length cannot be held before its end.
  return Number.isFinite(duration) && duration > 0 ? Math.min(wanted, Math.max(0, duration - endMargin)) : wanted;
}

/** Resolves once the element draws the frame near `target`; see the top of the file. */
function frameShown(video: HTMLVideoElement, reports: FrameReports | null, target: number, timeoutMs: number, soughtAt: number): Promise<void> {
  const probe = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  // A report comes late under load: one of a frame handed over well before the last seek to the
  // target says nothing of what the element paints now (it may be on its way back from a seek
  // made again). The hand-over time is the start of its display frame, which may come a little
  // before the seek; a web view that gives none is taken at its word.
  let since = soughtAt;
  const reportedNear = () => reports !== null && Math.abs(reports.last - target) <= frameTolerance &&
    !(reports.presented < since - lateReportMs);
  return new Promise<void>((resolve, reject) => {
    let poller: ReturnType<typeof setTimeout> | undefined;
    let asked = false;
    // While the element is sought away, the seek back to the target; a report then is of a frame
    // from before (a late one), and the element will not keep the picture it paints.
    let seekBack: (() => void) | null = null;
    const stopSeekBack = () => {
      if (seekBack) video.removeEventListener('seeked', seekBack);
      seekBack = null;
    };
    const fail = () => finish(asked ? frameMissingError(target) : unreadableMediaError(video));
    const limit = setTimeout(fail, timeoutMs);
    const onReport = () => {
      if (!seekBack && reportedNear() && drawsPicture(video, probe)) finish();
    };
    function finish(error?: Error) {
      clearTimeout(limit);
      clearTimeout(poller);
      // Left behind, it would pull the next request's seek back to this target.
      stopSeekBack();
      reports?.listeners.delete(onReport);
      video.removeEventListener('error', fail);
      if (error) reject(error);
      else resolve();
    }
    const poll = () => {
      if (drawsPicture(video, probe)) finish();
      else poller = setTimeout(poll, pollMs);
    };
    // No report yet: the element is sought away and back, which paints the frame anew and reports
    // it (a seek to the time it is at already paints nothing new).
    const seekAgain = () => {
      if (!reports?.reported) {
        poll();
        return;
      }
      asked = true;
      stopSeekBack();
      const back = () => {
        seekBack = null;
        since = performance.now();
        video.currentTime = target;
      };
      seekBack = back;
      video.addEventListener('seeked', back, { once: true });
      video.currentTime = target >= retreat || !(video.duration > target + retreat) ? Math.max(0, target - retreat) : target + retreat;
      poller = setTimeout(seekAgain, frameReportWaitMs);
    };
    video.addEventListener('error', fail);
    if (!reports) {
      poll();
    } else if (reportedNear() && drawsPicture(video, probe)) {
      finish();
    } else {
      reports.listeners.add(onReport);
      poller = setTimeout(seekAgain, frameReportWaitMs);
    }
  });
}

/** The frame asked for never came: the work stops rather than use another frame. */
export function frameMissingError(time: number): Error {
  return new Error(`The video frame at ${time.toFixed(3)} s did not come in time, so the work was stopped. Close other programs and try again.`);
}

/**
 * Seeks `video` to `time` (held `endMargin` before its end) and resolves once that frame is what
 * drawing the element paints. Rejects when the element fails or a step takes over `timeoutMs`.
 */
export async function showVideoFrame(video: HTMLVideoElement, time: number, { timeoutMs, endMargin }: ShowFrameOptions): Promise<void> {
  const reports = frameReports(video);
  if (video.readyState < HTMLMediaElement.HAVE_CURRENT_DATA) await waitForMedia(video, ['loadeddata'], timeoutMs);
  const target = heldTime(time, video.duration, endMargin);
  // The frame on show counts when no seek is made.
  let soughtAt = Number.NEGATIVE_INFINITY;
  if (Math.abs(video.currentTime - target) >= seekTolerance || video.seeking) {
    const sought = waitForMedia(video, ['seeked'], timeoutMs);
    if (reports) reports.last = Number.NaN;
    soughtAt = performance.now();
    video.currentTime = target;
    await sought;
  }
  await frameShown(video, reports, target, timeoutMs, soughtAt);
}

/** A muted video element loading `url`, ready for `showVideoFrame`. */
export function makeFrameVideo(url: string): HTMLVideoElement {
  const video = document.createElement('video');
  video.muted = true;
  video.playsInline = true;
  video.crossOrigin = 'anonymous';
  video.preload = 'auto';
  video.src = url;
  return video;
}
