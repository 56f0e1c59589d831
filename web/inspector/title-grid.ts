// The title panel's 3 x 3 grid of places in the frame.
import type { TextAlign, TextStyle } from '../model/project';

/** Fractions of the frame, from the left and from the top, of the grid's columns and rows. */
export const gridLines = [0.12, 0.5, 0.88] as const;

export interface GridPlace {
  x: number;
  y: number;
  align: TextAlign;
}

function alignForColumn(x: number): TextAlign {
  return x < 0.3 ? 'left' : x > 0.7 ? 'right' : 'center';
}

/** The grid's places, row by row from the top left; each aligned to suit its column. */
export const gridPlaces: readonly GridPlace[] = gridLines.flatMap((y) => gridLines.map((x) => ({ x, y, align: alignForColumn(x) })));

/** Whether a text placed anywhere (the preview drag sets any point) sits at that grid place. */
export function isAtPlace(style: Pick<TextStyle, 'x' | 'y'>, place: GridPlace): boolean {
  return Math.abs(style.x - place.x) < 0.1 && Math.abs(style.y - place.y) < 0.1;
}
