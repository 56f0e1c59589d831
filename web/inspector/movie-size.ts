// The movie panel's size list and custom sizes. Sizes are even because the export's encoders
// take only even picture sizes; the list shows the preset the project matches, or a custom row.
import { canvasPresets } from '../model/canvas';
import { evenSize } from '../export/output';

export const smallestSide = 320;
export const largestSide = 7680;
/** What the custom row's value reads; choosing it changes nothing. */
export const customSizeValue = 'custom';

export interface SizeOption {
  value: string;
  text: string;
}

export interface SizeList {
  options: SizeOption[];
  /** The value of the option that shows the project's size. */
  selected: string;
}

export function sizeList(width: number, height: number): SizeList {
  const options = canvasPresets.map((preset) => ({
    value: `${preset.w}x${preset.h}`,
    text: `${preset.label} · ${preset.w}×${preset.h}`,
  }));
  const match = canvasPresets.find((preset) => preset.w === width && preset.h === height);
  if (match) return { options, selected: `${match.w}x${match.h}` };
  return { options: [{ value: customSizeValue, text: `Custom ${width}×${height}` }, ...options], selected: customSizeValue };
}

/** The size an option's value names; null for the custom row or anything that is not two sizes. */
export function sizeOfOption(value: string): { width: number; height: number } | null {
  const [width, height] = value.split('x').map(Number);
  if (!(width > 0 && height > 0)) return null;
  return { width, height };
}

/** A typed side held to the movie's range and rounded to even, halves upward. */
export function customSide(value: number): number {
  return evenSize(Math.min(largestSide, Math.max(smallestSide, value)));
}
