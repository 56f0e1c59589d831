// The one writer for numbers that go into FFmpeg filter text and arguments: at most four
// decimals, rounded half towards +infinity, shortest form, never "-0" and never an exponent.

/**
 * The largest magnitude written. Times, sizes and factors of a movie stay far below it; beyond it
 * the rounding below loses digits (x × 10000 passes 2^53 near 9e11) and toFixed writes an
 * exponent (from 1e21), which FFmpeg then rejects with a message nobody can act on.
 */
export const largestGraphNumber = 1e9;

export function graphNumberMessage(x: number): string {
  return `This project holds a number the export cannot use (${x}). Check the lengths and sizes of its items.`;
}

export function graphNumber(x: number): string {
  if (!(Math.abs(x) <= largestGraphNumber)) throw new Error(graphNumberMessage(x));
  const rounded = Math.floor(x * 10000 + 0.5) / 10000;
  if (rounded === 0) return '0';
  const text = rounded.toFixed(4);
  return text.replace(/\.?0+$/, '');
}
