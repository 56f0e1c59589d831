// How smoothly a played stretch went, from the frames the engine drew: the movie's frame slots left
// without a new picture and the long waits between pictures. Pure, so the benchmark's counting is
// tested apart from the web view.

/** A frame the engine drew: when on the wall clock (ms) and at which movie time (s). */
export interface DrawnFrame {
  at: number;
  time: number;
}

/** Movie slots of 1/fps seconds from the first drawn frame's to the last's that no frame was drawn in. */
export function emptySlots(frames: readonly DrawnFrame[], fps: number): number {
  if (frames.length === 0) return 0;
  const slot = (f: DrawnFrame) => Math.floor(f.time * fps + 1e-6);
  const filled = new Set(frames.map(slot));
  return slot(frames[frames.length - 1]) - slot(frames[0]) + 1 - filled.size;
}

/** The wall-clock gaps between neighbouring frames longer than `overMs`, each with the movie time that ended it. */
export function gapsOver(frames: readonly DrawnFrame[], overMs: number): { ms: number; at: number }[] {
  return frames
    .slice(1)
    .map((f, i) => ({ ms: Math.round(f.at - frames[i].at), at: Number(f.time.toFixed(2)) }))
    .filter((gap) => gap.ms > overMs);
}
