// Encoders in words the user knows: what does the work, the graphics card or the processor.

const wordsByEnding: Readonly<Record<string, string>> = {
  nvenc: 'NVIDIA graphics card',
  qsv: 'Intel graphics',
  amf: 'AMD graphics card',
  mf: 'Windows hardware encoder',
  videotoolbox: 'Apple hardware encoder',
  mediacodec: "this device's hardware encoder",
};

/** "NVIDIA graphics card" for h264_nvenc, "processor (software)" for libx264; empty for no encoder. */
export function encoderWords(encoder: string | null | undefined): string {
  if (!encoder) return '';
  const ending = encoder.slice(encoder.lastIndexOf('_') + 1);
  return Object.hasOwn(wordsByEnding, ending) ? wordsByEnding[ending] : 'processor (software)';
}
