// Colour text for generated designs: canvas hsla() text and "#rrggbb", from hue in degrees (any
// value, wrapped), saturation and lightness in per cent.

/** The hue wrapped into [0, 360). */
export function wrapHue(hue: number): number {
  return ((hue % 360) + 360) % 360;
}

/** hsla(h,s%,l%,a) with every number in its shortest decimal form. */
export function hslaText(hue: number, saturation: number, lightness: number, alpha = 1): string {
  return `hsla(${wrapHue(hue)},${saturation}%,${lightness}%,${alpha})`;
}

/** The CSS HSL-to-RGB conversion; each channel rounded to the nearest of 0..255, halves up. */
export function hslToHex(hue: number, saturation: number, lightness: number): string {
  const h = wrapHue(hue);
  const s = saturation / 100;
  const l = lightness / 100;
  const channel = (n: number) => {
    const k = (n + h / 30) % 12;
    const a = s * Math.min(l, 1 - l);
    const value = l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1));
    return Math.floor(value * 255 + 0.5)
      .toString(16)
      .padStart(2, '0');
  };
  return `#${channel(0)}${channel(8)}${channel(4)}`;
}
