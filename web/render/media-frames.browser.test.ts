import { describe, expect, inject, it } from 'vitest';
import { loadPicture, loadVideoFrame } from './media-frames';
import { gridPicture, green, shows } from './test-pictures';

const video = inject('redThenBlueVideo');
const picture = (gridPicture(30, 20, 1, 1, () => green).el as HTMLCanvasElement).toDataURL('image/png');

describe('loadPicture', () => {
  it('loads a picture, and fails with a clear message on one that cannot be read', async () => {
    const img = await loadPicture(picture);
    expect([img.naturalWidth, img.naturalHeight, shows(img, 30, 20)]).toEqual([30, 20, 'green']);
    await expect(loadPicture('data:image/png;base64,bm90IGEgcGljdHVyZQ==')).rejects.toThrow('Could not load picture');
  });
});

describe('loadVideoFrame', () => {
  it.each([
    [0.5, 0.5, 'red'],
    [1.5, 1.5, 'blue'],
    [-4, 0, 'red'],
  ])('shows the frame at %s s', async (time, at, colour) => {
    const el = await loadVideoFrame(video, time);
    expect(el.currentTime).toBeCloseTo(at, 5);
    expect(el.muted).toBe(true);
    expect(shows(el, 64, 48)).toBe(colour);
  });

  it('holds a time past the end 0.05 s before the end', async () => {
    const el = await loadVideoFrame(video, 99);
    expect(el.currentTime).toBeCloseTo(el.duration - 0.05, 5);
    expect(shows(el, 64, 48)).toBe('blue');
  });

  it('fails with a clear message on a file that is not a video', async () => {
    await expect(loadVideoFrame('data:video/webm;base64,bm90IGEgdmlkZW8=', 0)).rejects.toThrow('Could not load video');
  });

  it('gives up on a video that never loads and lets go of it', async () => {
    // A media source that never receives data: the element waits for metadata for ever.
    const source = new MediaSource();
    const closed = new Promise((resolve) => source.addEventListener('sourceclose', resolve));
    const url = URL.createObjectURL(source);
    await expect(loadVideoFrame(url, 0, { timeoutMs: 300 })).rejects.toThrow('Could not load video: no answer after 0.3 s');
    await closed;
    URL.revokeObjectURL(url);
  });
});
