import { describe, expect, it } from 'vitest';
import { buttonZoomStep, clampZoom, contentSeconds, fitZoom, followScroll, rulerStep, rulerTicks, wheelZoom } from './scale';
import { formatTime } from '../model/timeline';

describe('ruler', () => {
  it.each([
    [60, 2],
    [70, 1],
    [139, 1],
    [140, 0.5],
    [300, 0.5],
    [14, 5],
    [4, 30],
    [0.1, 600],
  ])('at %f pixels per second steps by %f s', (zoom, step) => {
    expect(rulerStep(zoom)).toBe(step);
  });

  it('covers the content with whole-second labels that repeat in pairs at half-second steps', () => {
    const ticks = rulerTicks(140, 0);
    expect(ticks.length).toBe(121);
    expect(ticks.slice(0, 4).map((t) => formatTime(t))).toEqual(['00:00', '00:00', '00:01', '00:01']);
    expect(rulerTicks(60, 100).at(-1)).toBe(120);
  });

  it.each([
    [0, 60],
    [30, 60],
    [45, 65],
  ])('a %i s movie gets %i s of content', (length, seconds) => {
    expect(contentSeconds(length)).toBe(seconds);
  });
});

describe('zoom', () => {
  it('is held to 4..300 whichever way it changes', () => {
    let zoom = 60;
    for (let i = 0; i < 30; i++) zoom = clampZoom(zoom * buttonZoomStep);
    expect(zoom).toBe(300);
    for (let i = 0; i < 60; i++) zoom = wheelZoom(zoom, 100);
    expect(zoom).toBe(4);
    expect(wheelZoom(60, -100)).toBeCloseTo(69);
  });

  it.each([
    ['a 2 s movie counts as 5 s', 1000, 104, 2, (1000 - 134) / 5],
    ['before the area has a size', 0, 104, 20, (900 - 134) / 20],
    ['a very long movie', 1000, 104, 100000, 4],
    ['a short movie in a wide view', 3000, 44, 5, 300],
  ])('Fit: %s', (_name, width, label, length, zoom) => {
    expect(fitZoom(width, label, length)).toBeCloseTo(zoom);
  });
});

describe('followScroll', () => {
  it('jumps when the playhead comes within 40 pixels of the right edge, then shows it 40 pixels right of the labels', () => {
    // zoom 60, labels 104, a 1000 pixel view scrolled to 0: the edge is at 960.
    expect(followScroll(14, 60, 104, 0, 1000)).toBeNull();
    expect(followScroll(14.3, 60, 104, 0, 1000)).toBeCloseTo(14.3 * 60 - 40);
    // Scrolled past the playhead (a seek back while playing).
    expect(followScroll(1, 60, 104, 500, 1000)).toBeCloseTo(20);
    expect(followScroll(0, 60, 104, 0, 1000)).toBeNull();
  });
});
