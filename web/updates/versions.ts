// Dotted version numbers. Pieces that are missing or not numbers count as 0, so "1.2" equals
// "1.2.0" and "1.2.3-beta" compares like "1.2.0".

function pieces(version: string): number[] {
  return String(version).split('.').map((piece) => {
    const n = Number(piece);
    return Number.isFinite(n) ? n : 0;
  });
}

/** Greater than 0 when `a` is newer than `b`, less than 0 when older, 0 when equal. */
export function compareVersions(a: string, b: string): number {
  const left = pieces(a);
  const right = pieces(b);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const difference = (left[i] ?? 0) - (right[i] ?? 0);
    if (difference !== 0) return difference;
  }
  return 0;
}
