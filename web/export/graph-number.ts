// The one writer for numbers that go into FFmpeg filter text and arguments: at most four
// decimals, rounded half towards +infinity, shortest form, never "-0" and never an exponent.
export function graphNumber(x: number): string {
  const rounded = Math.floor(x * 10000 + 0.5) / 10000;
  if (rounded === 0) return '0';
  // toFixed never writes an exponent for the magnitudes a filter graph holds; trim trailing zeros.
  const text = rounded.toFixed(4);
  return text.replace(/\.?0+$/, '');
}
