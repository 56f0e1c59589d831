// The main track in whole frames: which frames of each clip are shown alone, and which are blended
// into a transition, in time-line order. FFmpeg's xfade decides when a transition ends from the end
// of its inputs, and in 5.1 it drops the last blended frame and shifts everything after it by one
// frame; concat and xfade also disagree on the time base. So the graph cuts every clip into pieces
// of exact frame counts, blends each transition over two pieces of equal length that never end on
// their own, and joins all pieces with one concat.
import type { LaidOutClip } from '../model/timeline';

/** The number of the frame shown at time t (frames sit at k / fps; a clip owns the frames inside [start, end)). */
export function frameNumberAt(seconds: number, fps: number): number {
  // The small allowance keeps 3 s × 30 from reading as 90.000000001 frames.
  return Math.max(0, Math.ceil(seconds * fps - 1e-6));
}

/** Frames of one clip alone: clip-local frames [from, to). */
export interface AlonePiece {
  kind: 'alone';
  clip: number;
  from: number;
  to: number;
}

/** The transition into `clip`: the previous clip's last `frames` frames (from `tailFrom` of its
 * own) blended with this clip's first `frames`; the first `skip` blended frames are not shown
 * (they lie under an earlier transition that is still running). */
export interface BlendPiece {
  kind: 'blend';
  clip: number;
  frames: number;
  tailFrom: number;
  skip: number;
}

export type MainPiece = AlonePiece | BlendPiece;

export interface MainFrames {
  /** Time-line frames of each laid-out clip: [start, end). */
  spans: { start: number; end: number }[];
  pieces: MainPiece[];
  /** Frames of the whole main track. */
  total: number;
}

/** Cuts the laid-out main track into pieces, each shown from where the one before it stops. */
export function mainPieces(laidOut: readonly Pick<LaidOutClip, 'start' | 'end' | 'trans'>[], fps: number): MainFrames {
  const spans = laidOut.map((lc) => ({ start: frameNumberAt(lc.start, fps), end: frameNumberAt(lc.end, fps) }));
  // A transition shorter than one frame is a cut.
  const blendsIn = spans.map((span, n) => n > 0 && laidOut[n].trans > 0 && spans[n - 1].end > span.start);
  const pieces: MainPiece[] = [];
  let shown = 0;
  spans.forEach((span, n) => {
    if (blendsIn[n]) {
      const before = spans[n - 1];
      const frames = before.end - span.start;
      const skip = Math.max(0, shown - span.start);
      if (skip < frames) {
        pieces.push({ kind: 'blend', clip: n, frames, tailFrom: span.start - before.start, skip });
        shown = before.end;
      }
    }
    const aloneFrom = Math.max(blendsIn[n] ? spans[n - 1].end : span.start, shown);
    const aloneTo = blendsIn[n + 1] ? spans[n + 1].start : span.end;
    if (aloneTo > aloneFrom) {
      pieces.push({ kind: 'alone', clip: n, from: aloneFrom - span.start, to: aloneTo - span.start });
      shown = aloneTo;
    }
  });
  return { spans, pieces, total: spans.length ? spans[spans.length - 1].end : 0 };
}
