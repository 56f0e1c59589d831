// The dominant tilt of a picture, from the directions of its strong edges: horizontal and vertical
// edges alike fold onto 0 degrees, so a crooked horizon or a leaning wall shows as a peak a few
// degrees off 0 in a histogram weighted by edge strength.

const bins = 161;
const binDegrees = 0.25;
const range = 20;
const minMagnitude = 90;
/** The peak must stand this far above the mean, or the edges have no dominant direction. */
const peakRatio = 2.2;
const smallestTilt = 0.3;

const roundHalfUp = (x: number) => Math.floor(x + 0.5);

/** Tilt in degrees (positive: the content is turned clockwise), rounded to 0.1; 0 when unclear. */
export function measureTilt(rgba: Uint8ClampedArray | Uint8Array, w: number, h: number): number {
  const luma = new Float32Array(w * h);
  for (let i = 0, p = 0; i < luma.length; i++, p += 4) luma[i] = 0.299 * rgba[p] + 0.587 * rgba[p + 1] + 0.114 * rgba[p + 2];

  const hist = new Float64Array(bins);
  let total = 0;
  for (let y = 1; y <= h - 2; y++) {
    for (let x = 1; x <= w - 2; x++) {
      const i = y * w + x;
      const tl = luma[i - w - 1], tc = luma[i - w], tr = luma[i - w + 1];
      const ml = luma[i - 1], mr = luma[i + 1];
      const bl = luma[i + w - 1], bc = luma[i + w], br = luma[i + w + 1];
      const gx = tr + 2 * mr + br - tl - 2 * ml - bl;
      const gy = bl + 2 * bc + br - tl - 2 * tc - tr;
      const m = Math.sqrt(gx * gx + gy * gy);
      if (m < minMagnitude) continue;
      const theta = (Math.atan2(gy, gx) * 180) / Math.PI;
      let a = (theta + 90) % 90;
      if (a < 0) a += 90;
      if (a > 45) a -= 90;
      if (Math.abs(a) > range) continue;
      hist[roundHalfUp((a + range) / binDegrees)] += m;
      total += m;
    }
  }
  if (total === 0) return 0;

  const smooth = new Float64Array(bins);
  let sum = 0;
  let peak = 0;
  for (let k = 0; k < bins; k++) {
    let s = 0;
    for (let j = -3; j <= 3; j++) {
      const b = k + j;
      if (b >= 0 && b < bins) s += hist[b] * (4 - Math.abs(j));
    }
    smooth[k] = s;
    sum += s;
    if (s > smooth[peak]) peak = k;
  }
  if (smooth[peak] < peakRatio * (sum / bins)) return 0;

  let weight = 0;
  let moment = 0;
  for (let j = -4; j <= 4; j++) {
    const b = peak + j;
    if (b < 0 || b >= bins) continue;
    weight += smooth[b];
    moment += smooth[b] * b;
  }
  const angle = (moment / weight) * binDegrees - range;
  if (Math.abs(angle) < smallestTilt) return 0;
  return roundHalfUp(angle * 10) / 10;
}
