// The transition kinds. Each id is the name of FFmpeg's `xfade` transition of the same kind, so
// the export passes it to FFmpeg unchanged while the preview draws it itself.
export interface Transition {
  readonly id: string;
  readonly name: string;
  readonly tip: string;
}

export const transitions: readonly Transition[] = [
  { id: 'fade', name: 'Cross-fade', tip: 'One shot melts into the next. Works almost everywhere.' },
  { id: 'fadeblack', name: 'Dip to black', tip: 'Fade out to black, then in. Good for a change of time or place.' },
  { id: 'fadewhite', name: 'Dip to white', tip: 'Flash to white between shots: dreamy or memory scenes' },
  { id: 'slideleft', name: 'Slide left', tip: 'The next shot pushes in from the right' },
  { id: 'slideright', name: 'Slide right', tip: 'The next shot pushes in from the left' },
  { id: 'slideup', name: 'Slide up', tip: 'The next shot pushes up from below' },
  { id: 'slidedown', name: 'Slide down', tip: 'The next shot drops in from above' },
  { id: 'wipeleft', name: 'Wipe left', tip: 'A clean edge sweeps right to left' },
  { id: 'wiperight', name: 'Wipe right', tip: 'A clean edge sweeps left to right' },
  { id: 'wipeup', name: 'Wipe up', tip: 'A clean edge sweeps upwards' },
  { id: 'wipedown', name: 'Wipe down', tip: 'A clean edge sweeps downwards' },
  { id: 'circleopen', name: 'Circle open', tip: 'The next shot grows from the centre' },
  { id: 'circleclose', name: 'Circle close', tip: 'The old shot shrinks into the centre' },
  { id: 'radial', name: 'Clock wipe', tip: 'A sweep like a clock hand' },
  { id: 'zoomin', name: 'Zoom through', tip: 'Zoom into the old shot to reveal the new one' },
];

/** The kind to use: one this version does not know (a newer or hand-edited file) is `fade`. */
export function knownTransition(kind: unknown): string {
  return transitions.some((t) => t.id === kind) ? (kind as string) : 'fade';
}
