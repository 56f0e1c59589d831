// The four-colour palette a seed gives; every backdrop, colour flow and title colour starts here.
import { seededRandom } from './random';

/** Hue in degrees (may fall outside 0..360; wrapped when written), saturation and lightness in per cent. */
export type PaletteColour = readonly [hue: number, saturation: number, lightness: number];

export interface Palette {
  /** Whole degrees, 0..359. */
  hue: number;
  dark: boolean;
  colors: readonly [PaletteColour, PaletteColour, PaletteColour, PaletteColour];
}

const spreads = [25, 40, 120, 180, 150];

export function paletteFor(seed: number): Palette {
  const r = seededRandom(seed * 7 + 3);
  const hue = Math.floor(r() * 360);
  // Dark six times in ten.
  const dark = r() < 0.6;
  const spread = spreads[Math.floor(r() * 5)];
  const sat = 45 + r() * 45;
  const light = dark ? 16 : 62;
  return {
    hue,
    dark,
    colors: [
      [hue, sat, light],
      [hue + spread, sat, light + 14],
      [hue - spread / 2, sat * 0.9, dark ? light + 30 : light - 12],
      [hue + 1.5 * spread, Math.min(95, sat + 15), dark ? 60 : 88],
    ],
  };
}
