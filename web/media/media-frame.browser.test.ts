import { describe, expect, inject, it } from 'vitest';
import { fakeMedia } from '../model/test-fixtures';
import { gridPicture, green, shows } from '../render/test-pictures';
import { loadMediaFrame } from './media-frame';

const video = inject('redThenBlueVideo');
const picture = (gridPicture(30, 20, 1, 1, () => green).el as HTMLCanvasElement).toDataURL('image/png');

describe('loadMediaFrame', () => {
  it('uses the working copy of a picture and the preview copy of a video, at their natural sizes', async () => {
    const photo = { ...fakeMedia('image'), path: 'data:image/png;base64,bm90IGEgcGljdHVyZQ==', work: picture };
    const still = await loadMediaFrame(photo, 0);
    expect([still.w, still.h, shows(still.el, still.w, still.h)]).toEqual([30, 20, 'green']);

    const clip = { ...fakeMedia('video', 2), path: 'data:video/webm;base64,bm90IGEgdmlkZW8=', proxy: video };
    const frame = await loadMediaFrame(clip, 0.2);
    expect([frame.w, frame.h, shows(frame.el, frame.w, frame.h)]).toEqual([64, 48, 'red']);

    const original = { ...fakeMedia('video', 2), path: video };
    expect(shows((await loadMediaFrame(original, 1.7)).el, 64, 48)).toBe('blue');
  });
});
