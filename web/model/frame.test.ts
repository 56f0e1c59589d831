import { describe, expect, it } from 'vitest';
import { fakeMedia } from './test-fixtures';
import { newMainClip, newOverlayItem, newProject, newTextItem, type Project, type TextAnim } from './project';
import { frameAt, overlayOpacity, textFadeLength, titleAnimation } from './frame';

describe('frameAt', () => {
  const photo = fakeMedia('image', 0, 'photo');
  const video = fakeMedia('video', 60, 'video');
  const gone = fakeMedia('image', 0, 'gone');
  // A: 0-2 s, a 4 s stretch of video at double speed from 2 s in. B: a photo from 1 s to 5 s, with
  // a 1 s wipe into it. C: 5-7 s, its media gone. O: picture-in-picture 2-5 s. T, U: titles 0-2 s and 2-3 s.
  const project: Project = {
    ...newProject(),
    background: 'not a colour',
    media: [photo, video],
    main: [
      { ...newMainClip(video), id: 'A', in: 2, out: 6, speed: 2 },
      { ...newMainClip(photo, 4), id: 'B', transition: { kind: 'wipeleft', duration: 1 } },
      { ...newMainClip(gone, 2), id: 'C' },
    ],
    overlays: [
      { ...newOverlayItem(video, 2), id: 'O', in: 1, duration: 3, fade: 0.3, opacity: 0.8 },
      { ...newOverlayItem(gone, 0), id: 'lost', duration: 10 },
    ],
    texts: [
      { ...newTextItem(0, 'Hello', { anim: 'fade' }, 2), id: 'T' },
      { ...newTextItem(2, 'There', { anim: 'none' }, 1), id: 'U' },
    ],
  };

  /** [id, elapsed, source time], media known or not. */
  const summary = (t: number) => {
    const f = frameAt(project, t);
    return {
      clip: f.clip && [f.clip.clip.id, f.clip.elapsed, f.clip.sourceTime, f.clip.media !== undefined],
      transition: f.transition && [f.transition.kind, f.transition.progress, f.transition.to.clip.id, f.transition.to.elapsed, f.transition.to.sourceTime],
      overlays: f.overlays.map((o) => [o.item.id, o.elapsed, o.sourceTime, o.opacity]),
      titles: f.titles.map((l) => [l.item.id, l.elapsed, l.animation.alpha]),
    };
  };

  it.each([
    ['the first clip at its start, a title fading in from nothing', 0,
      { clip: ['A', 0, 2, true], transition: null, overlays: [], titles: [['T', 0, 0]] }],
    ['halfway through the wipe: the double-speed clip and the photo', 1.5,
      { clip: ['A', 1.5, 5, true], transition: ['wipeleft', 0.5, 'B', 0.5, 0.5], overlays: [], titles: [['T', 1.5, 1]] }],
    ['the first clip and a title end exactly now; an overlay and a title start', 2,
      { clip: ['B', 1, 1, true], transition: null, overlays: [['O', 0, 1, 0]], titles: [['U', 0, 1]] }],
    ['the overlay at full strength', 3,
      { clip: ['B', 2, 2, true], transition: null, overlays: [['O', 1, 2, 0.8]], titles: [] }],
    ['the overlay and the photo end exactly now; the clip without media starts', 5,
      { clip: ['C', 0, 0, false], transition: null, overlays: [], titles: [] }],
    ['after the movie', 7, { clip: null, transition: null, overlays: [], titles: [] }],
    ['before the movie', -1, { clip: null, transition: null, overlays: [], titles: [] }],
  ])('%s (%s s)', (_what, t, expected) => {
    expect(summary(t)).toEqual(expected);
  });

  it('gives the background as a colour, black for a damaged one', () => {
    expect(frameAt(project, 0).background).toBe('#000000');
    expect(frameAt({ ...project, background: '#123abc' }, 0).background).toBe('#123abc');
  });
});

describe('textFadeLength', () => {
  it.each([
    [1, 0.25],
    [2, 0.5],
    [60, 0.5],
  ])('%s s -> %s s', (d, L) => expect(textFadeLength(d)).toBe(L));
});

describe('titleAnimation', () => {
  const W = 1000;
  const H = 500;
  const item = (anim: TextAnim, duration: number) => ({ duration, style: { anim } });
  // [anim, duration, t, alpha, dx, dy]
  it.each([
    ['fade', 1, 0, 0, 0, 0],
    ['fade', 1, 0.125, 0.5, 0, 0],
    ['fade', 1, 0.5, 1, 0, 0],
    ['fade', 1, 0.875, 0.5, 0, 0],
    ['fade', 1, 1, 0, 0, 0],
    ['fade', 4, 0.25, 0.5, 0, 0],
    ['fade', 4, 3.75, 0.5, 0, 0],
    ['none', 1, 0, 1, 0, 0],
    ['none', 1, 0.999, 1, 0, 0],
    ['slide-up', 4, 0, 0, 0, 30],
    ['slide-up', 4, 0.25, 0.5, 0, 7.5],
    ['slide-up', 4, 0.5, 1, 0, 0],
    ['slide-left', 4, 0, 0, 60, 0],
    ['slide-left', 4, 3.9, 0.2, 0, 0],
    ['slide-right', 4, 0.25, 0.5, -15, 0],
    ['fade', 0, 0, 0, 0, 0],
  ] as const)('%s over %s s at %s s', (anim, d, t, alpha, dx, dy) => {
    const got = titleAnimation(item(anim, d), t);
    expect(got.alpha).toBeCloseTo(alpha, 12);
    expect(got.x * W).toBeCloseTo(dx, 9);
    expect(got.y * H).toBeCloseTo(dy, 9);
  });
});


describe('overlayOpacity', () => {
  // [fade, duration, opacity, t, result]
  it.each([
    [0.3, 0.6, 1, 0, 0],
    [0.3, 0.6, 1, 0.1, 0.5],
    [0.3, 0.6, 1, 0.2, 1],
    [0.3, 0.6, 1, 0.5, 0.5],
    [0.3, 5, 0.8, 0.15, 0.4],
    [0.3, 5, 0.8, 2.5, 0.8],
    [0.3, 5, 0.8, 4.85, 0.4],
    [0, 5, 0.6, 0, 0.6],
    [0, 5, 0.6, 4.999, 0.6],
  ])('fade %s over %s s at opacity %s, at %s s', (fade, duration, opacity, t, result) => {
    expect(overlayOpacity({ fade, duration, opacity }, t)).toBeCloseTo(result, 12);
  });
});
