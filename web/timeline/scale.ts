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

/** Tick times of the ruler, from 0 across the whole content. */
export function rulerTicks(zoom: number, movieLength: number): number[] {
  const step = rulerStep(zoom);
  const count = Math.ceil(contentSeconds(movieLength) / step) + 1;
  return Array.from({ length: count }, (_, i) => i * step);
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
