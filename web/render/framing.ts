// Framing and motion formulas shared by the preview compositor and the export graph:
// the straightening zoom, the visible window of a turned, straightened and zoomed picture,
// and the slow zoom-and-pan motion.
import type { ClipVisual } from '../model/project';

/** Strength of every motion: 12 % extra scale, or a travel of 12 % of the frame. */
export const motionAmount = 0.12;

/** Zoom that hides the corners of a w x h picture turned by `angle` degrees. */
export function straightenScale(angle: number, w: number, h: number): number {
  const a = (Math.abs(angle) * Math.PI) / 180;
  const sin = Math.sin(a);
  // Written so that an unturned picture gives exactly 1, even with a zero side.
  return Math.cos(a) + (sin === 0 ? 0 : Math.max(w / h, h / w) * sin);
}

export interface CropWindow {
  /** Size of the picture after its quarter turn. */
  rw: number;
  rh: number;
  /** Largest window of that shape inside the straightened picture. */
  sw: number;
  sh: number;
  /** Visible window after the zoom. */
  cw: number;
  ch: number;
  /** Window offset from the centre along the frame's axes, in pixels of the turned picture. */
  ox: number;
  oy: number;
}

export type FramingSettings = Pick<ClipVisual, 'rotate' | 'straighten' | 'zoom' | 'panX' | 'panY'>;

export function cropWindow(visual: FramingSettings, w: number, h: number): CropWindow {
  const sideways = visual.rotate === 90 || visual.rotate === 270;
  const rw = sideways ? h : w;
  const rh = sideways ? w : h;
  const k = straightenScale(visual.straighten, rw, rh);
  const sw = rw / k;
  const sh = rh / k;
  const z = Math.max(1, visual.zoom);
  const cw = sw / z;
  const ch = sh / z;
  // "+ 0" turns a -0 (no zoom, negative pan) into 0, so no caller ever prints "-0".
  const ox = ((sw - cw) / 2) * visual.panX + 0;
  const oy = ((sh - ch) / 2) * visual.panY + 0;
  return { rw, rh, sw, sh, cw, ch, ox, oy };
}

export interface Motion {
  /** Scale about the frame centre. */
  s: number;
  /** Offset in frame pixels. */
  dx: number;
  dy: number;
}

/** Motion of a clip at `time` seconds into it; an unknown motion id is no motion. */
export function motionTransform(motion: string, time: number, length: number, W: number, H: number): Motion {
  const q = length > 0 ? Math.min(1, Math.max(0, time / length)) : 0;
  const m = motionAmount;
  switch (motion) {
    case 'zoom-in':
      return { s: 1 + m * q, dx: 0, dy: 0 };
    case 'zoom-out':
      return { s: 1 + m * (1 - q), dx: 0, dy: 0 };
    case 'pan-left':
      return { s: 1 + m, dx: (m * W) / 2 - m * W * q, dy: 0 };
    case 'pan-right':
      return { s: 1 + m, dx: (m * W) / 2 - m * W * (1 - q), dy: 0 };
    case 'pan-up':
      return { s: 1 + m, dx: 0, dy: (m * H) / 2 - m * H * q };
    case 'pan-down':
      return { s: 1 + m, dx: 0, dy: (m * H) / 2 - m * H * (1 - q) };
    default:
      return { s: 1, dx: 0, dy: 0 };
  }
}
