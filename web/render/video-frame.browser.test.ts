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
