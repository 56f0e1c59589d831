import { describe, expect, inject, it } from 'vitest';
import { makeFrameVideo, showVideoFrame } from './video-frame';
import { shows } from './test-pictures';

const options = { timeoutMs: 20_000, endMargin: 0.001 };

describe('showVideoFrame', () => {
  it('shows the asked frame on one element sought back and forth across a cut, and at its start without a seek', async () => {
    const video = makeFrameVideo(inject('redGreenBlueVideo'));
    const seen: string[] = [];
    for (const time of [0, 1.05, 2.5, 0.4, 2.95, 1.95, 99]) {
      await showVideoFrame(video, time, options);
      seen.push(shows(video, 64, 48));
    }
    expect(seen).toEqual(['red', 'green', 'blue', 'red', 'blue', 'green', 'blue']);
    expect(video.currentTime).toBeCloseTo(video.duration - 0.001, 5);
  });

  it('fails with the element error on a file that is not a video', async () => {
    const video = makeFrameVideo('data:video/webm;base64,bm90IGEgdmlkZW8=');
    await expect(showVideoFrame(video, 0, options)).rejects.toThrow(/^A video could not be read \(.+\)\.$/);
  });
});

/** Lets the web view's frame reports for `video` through only while `through()` says so, as a web
 * view under load skips them; the reports keep being asked for meanwhile. Gives the source times of
 * the reports let through. */
function holdReports(video: HTMLVideoElement, through: () => boolean): number[] {
  const delivered: number[] = [];
  const request = video.requestVideoFrameCallback.bind(video);
  video.requestVideoFrameCallback = (callback) => {
    const relay: VideoFrameRequestCallback = (now, frame) => {
      if (!through()) {
        request(relay);
        return;
      }
      delivered.push(frame.mediaTime);
      callback(now, frame);
    };
    return request(relay);
  };
  return delivered;
}

describe('showVideoFrame when the web view skips frame reports', () => {
  it('seeks again until the asked frame is reported, and shows it', async () => {
    const video = makeFrameVideo(inject('redGreenBlueVideo'));
    let skipped = 0;
    // The report of the first seek to the blue part never comes.
    let holding = false;
    const delivered = holdReports(video, () => {
      if (!holding) return true;
      holding = false;
      skipped++;
      return false;
    });
    await showVideoFrame(video, 0.5, options);
    holding = true;
    await showVideoFrame(video, 2.5, options);
    expect(skipped).toBe(1);
    // Shown once the web view said so, not taken from the picture while the report was missing.
    expect(delivered.some((time) => Math.abs(time - 2.5) < 0.1)).toBe(true);
    expect(shows(video, 64, 48)).toBe('blue');
  });

  it('fails with a message rather than take the picture painted when no report comes', async () => {
    const video = makeFrameVideo(inject('redGreenBlueVideo'));
    let through = true;
    holdReports(video, () => through);
    await showVideoFrame(video, 0.5, options);
    through = false;
    await expect(showVideoFrame(video, 2.5, { ...options, timeoutMs: 3000 })).rejects.toThrow(
      'The video frame at 2.500 s did not come in time, so the work was stopped. Close other programs and try again.');
  });
});

describe('showVideoFrame when the web view\'s reports come late', () => {
  it('waits for the frame shown after its seek back, and leaves no seek behind for the next request', async () => {
    const video = makeFrameVideo(inject('redGreenBlueVideo'));
    // Reports held back from the second request on, until the element has come to the time it is
    // sought away to (green, before the blue asked for), then handed over at once: late reports
    // of the blue frame shown before that seek.
    let holding = false;
    const late: (() => void)[] = [];
    const request = video.requestVideoFrameCallback.bind(video);
    video.requestVideoFrameCallback = (callback) => request((now, frame) => {
      if (holding) late.push(() => callback(now, frame));
      else callback(now, frame);
    });
    await showVideoFrame(video, 0.5, options);
    holding = true;
    const soughtAway = new Promise<void>((resolve) => {
      const onSeeked = () => {
        if (Math.abs(video.currentTime - 2.1) < 0.2) return;
        video.removeEventListener('seeked', onSeeked);
        holding = false;
        for (const report of late.splice(0)) report();
        resolve();
      };
      // After the element's own listeners: the seek back to the asked time is under way.
      setTimeout(() => video.addEventListener('seeked', onSeeked));
    });
    await showVideoFrame(video, 2.1, options);
    await soughtAway;
    expect(shows(video, 64, 48), 'drawn while on its way back from green').toBe('blue');
    const seeks: number[] = [];
    const onSeeking = () => seeks.push(video.currentTime);
    video.addEventListener('seeking', onSeeking);
    await showVideoFrame(video, 0.5, options);
    video.removeEventListener('seeking', onSeeking);
    expect(seeks.filter((time) => Math.abs(time - 2.1) < 0.01), 'seeks of the next request pulled back to the time before').toEqual([]);
    expect(shows(video, 64, 48)).toBe('red');
  });
});
