// Picture-in-picture placement and fading, shared by the preview, its selection frame and the
// export graph.
import type { OverlayItem } from '../model/project';

export interface OverlayRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

const roundHalfUp = (x: number) => Math.floor(x + 0.5);

/** The item's rectangle in frame pixels: even sizes, the media's shape, centred on its anchor. */
export function overlayRect(
  item: Pick<OverlayItem, 'x' | 'y' | 'w'>,
  mediaWidth: number,
  mediaHeight: number,
  W: number,
  H: number,
): OverlayRect {
  const w = roundHalfUp((item.w * W) / 2) * 2;
  const h = roundHalfUp((w * mediaHeight) / mediaWidth / 2) * 2;
  return { x: item.x * W - w / 2, y: item.y * H - h / 2, w, h };
}

/** Opacity at `t` seconds into the item: fades in and out, each at most a third of its time. */
export function overlayOpacity(item: Pick<OverlayItem, 'duration' | 'fade' | 'opacity'>, t: number): number {
  const d = item.duration;
  const f = Math.min(item.fade, d / 3);
  const ramp = f > 0 ? Math.min(1, Math.max(0, Math.min(t / f, (d - t) / f))) : 1;
  return item.opacity * ramp;
}

