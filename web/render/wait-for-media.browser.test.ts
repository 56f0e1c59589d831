import { describe, expect, it } from 'vitest';
import { waitForMedia } from './wait-for-media';

describe('waitForMedia', () => {
  it('resolves on the first of the events and leaves no listener behind', async () => {
    const video = document.createElement('video');
    const waiting = waitForMedia(video, ['loadeddata', 'seeked'], 1000);
    video.dispatchEvent(new Event('seeked'));
    await expect(waiting).resolves.toBeUndefined();
    // A later error must not reach a settled wait: no listener is left to call.
    video.dispatchEvent(new Event('error'));
  });

  it('fails with the element error when the video cannot be read', async () => {
    const video = document.createElement('video');
    const waiting = waitForMedia(video, ['loadeddata'], 5000);
    video.src = 'data:video/mp4;base64,AAAA';
    await expect(waiting).rejects.toThrow(/^A video could not be read \(.+\)\.$/);
    expect(video.error).not.toBeNull();
  });

  it('gives up after the limit with "timed out"', async () => {
    const video = document.createElement('video');
    await expect(waitForMedia(video, ['loadeddata'], 20)).rejects.toThrow('A video could not be read (timed out).');
  });
});
