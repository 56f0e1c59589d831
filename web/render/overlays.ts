// Picture-in-picture placement, shared by the preview, its selection frame and the export graph.
// Its fades belong to the frame description (model/frame).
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
