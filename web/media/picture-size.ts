// The size a picture is scaled to, shared by the page's canvases and the picture workers.

/** The picture's size scaled so its longest side is at most `longest`, never enlarged; each side
 * at least 2 pixels. A picture thinner than that is enlarged as a whole, so that a 1 × 40 strip
 * stays a strip (2 × 80), unless that would break the longest side. */
export function scaledSize(width: number, height: number, longest: number): { width: number; height: number } {
  const fit = Math.min(1, longest / Math.max(width, height));
  const scale = Math.max(fit, Math.min(2 / Math.min(width, height), longest / Math.max(width, height)));
  return { width: Math.max(2, Math.round(width * scale)), height: Math.max(2, Math.round(height * scale)) };
}
