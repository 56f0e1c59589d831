// Seeds name generated files and go into FFmpeg's source text: whole numbers only.
export function checkSeed(seed: number): void {
  if (!Number.isSafeInteger(seed)) throw new Error(`A design number must be a whole number (got ${seed}).`);
}
