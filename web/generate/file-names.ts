// Names of generated files in the work folder: made of the kind (or mood), the seed and the
// size or length, so the same request always names the same file.

export function backdropFileName(kind: string, seed: number, width: number, height: number): string {
  return `backdrop_${kind}_${seed}_${width}x${height}.jpg`;
}

export function colourFlowFileName(seed: number, width: number, height: number, fps: number): string {
  return `flow_${seed}_${width}x${height}_${fps}.mp4`;
}

export function musicFileName(mood: string, seed: number, seconds: number): string {
  return `music_${mood}_${seed}_${seconds}.wav`;
}
