// Colours as FFmpeg reads them.

/** "#1a2b3c" -> "0x1a2b3c"; cut or padded with "0" on the right to six digits. */
export function ffColour(colour: string): string {
  return '0x' + colour.replace('#', '').slice(0, 6).padEnd(6, '0');
}
