// Time and pixels on the timeline: the zoom's limits and steps, the room after the movie, the
// ruler's ticks and the view that follows the playhead. Pure, so the panel only lays things out.

export const minZoom = 4;
export const maxZoom = 300;
/** Row-label width of the wide and of the narrow layout. */
export const wideLabelWidth = 104;
export const narrowLabelWidth = 44;
/** Multipliers of the zoom buttons and of one Ctrl+wheel turn. */
export const buttonZoomStep = 1.4;
export const wheelZoomStep = 1.15;

const rulerSteps = [0.5, 1, 2, 5, 10, 30, 60, 120, 300, 600] as const;
/** The narrowest gap between two ruler ticks, in pixels. */
const minTickGap = 70;

export function clampZoom(zoom: number): number {
  return Math.min(maxZoom, Math.max(minZoom, zoom));
}

/** Seconds the timeline shows: always 20 s after the movie and never less than a minute. */
export function contentSeconds(movieLength: number): number {
  return Math.max(movieLength + 20, 60);
}

/** Zoom that shows the whole movie in the visible width (900 pixels before the area has a size). */
export function fitZoom(visibleWidth: number, labelWidth: number, movieLength: number): number {
  const width = visibleWidth > 0 ? visibleWidth : 900;
  return clampZoom((width - labelWidth - 30) / Math.max(5, movieLength));
}

/** Zoom after a Ctrl+wheel turn: up (negative delta) zooms in. */
export function wheelZoom(zoom: number, deltaY: number): number {
  return clampZoom(deltaY < 0 ? zoom * wheelZoomStep : zoom / wheelZoomStep);
}

export function rulerStep(zoom: number): number {
  return rulerSteps.find((step) => step * zoom >= minTickGap) ?? 600;
}

/** Seconds of movie time [from, to) the timeline draws. */
export interface TimeSpan {
  from: number;
  to: number;
}

/** Pixels drawn beyond each side of the view, so that scrolling shows blocks already laid out. */
const drawnBeyondView = 1000;

/**
 * The movie time the timeline draws for a view scrolled to `scrollLeft` and `viewWidth` pixels
 * wide: what is in sight and a view's width and more on either side. A long movie is millions of
 * pixels wide; drawing all of it (every tick of 100 hours, every block of 100,000 clips) would
 * stop the page for minutes.
 */
export function drawnSpan(scrollLeft: number, viewWidth: number, labelWidth: number, zoom: number): TimeSpan {
  const margin = viewWidth + drawnBeyondView;
  return { from: Math.max(0, (scrollLeft - labelWidth - margin) / zoom), to: (scrollLeft + viewWidth + margin) / zoom };
}

/** Whether an item from `start` to `end` shows in the span. */
export function inSpan(span: TimeSpan, start: number, end: number): boolean {
  return end >= span.from && start <= span.to;
}

/** Tick times of the ruler, 0, step, 2 x step … across the content, those inside the span only. */
export function rulerTicks(zoom: number, movieLength: number, span: TimeSpan = { from: 0, to: Infinity }): number[] {
  const step = rulerStep(zoom);
  const last = Math.ceil(contentSeconds(movieLength) / step);
  const first = Math.max(0, Math.floor(span.from / step));
  const end = Math.min(last, Math.ceil(span.to / step));
  return Array.from({ length: Math.max(0, end - first + 1) }, (_, i) => (first + i) * step);
}

/**
 * Where the view should scroll to keep the playing playhead in sight, or null to stay: when the
 * playhead leaves the view (or comes within 40 pixels of its right edge) the view jumps so that it
 * stands 40 pixels right of the labels.
 */
export function followScroll(time: number, zoom: number, labelWidth: number, scrollLeft: number, visibleWidth: number): number | null {
  const x = time * zoom + labelWidth;
  if (x > scrollLeft + visibleWidth - 40 || x < scrollLeft + labelWidth) return Math.max(0, x - labelWidth - 40);
  return null;
}
