// Title drawing formulas: line wrapping and canvas colour text. The title catalogues live in
// model/catalogues; fades and entrances belong to the frame description (model/frame).

/** What line wrapping needs of a 2D context: its measure of a text in the current font. */
export interface TextMeasurer {
  measureText(text: string): { width: number };
}

/** Greedy wrapping by measured width; line feeds always break; an over-wide word stays whole. */
export function wrapLines(ctx: TextMeasurer, text: string, maxWidth: number): string[] {
  const lines: string[] = [];
  for (const paragraph of text.split('\n')) {
    let line = '';
    for (const word of paragraph.split(/\s+/)) {
      if (word === '') continue;
      const candidate = line === '' ? word : `${line} ${word}`;
      if (line !== '' && ctx.measureText(candidate).width > maxWidth) {
        lines.push(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push(line);
  }
  return lines;
}

/** Canvas colour text for "#rrggbb" at an alpha; short colours are padded with zeros on the right. */
export function rgbaText(colour: string, alpha: number): string {
  const hex = colour.replace(/^#/, '').slice(0, 6).padEnd(6, '0');
  const channel = (i: number) => parseInt(hex.slice(i, i + 2), 16);
  return `rgba(${channel(0)},${channel(2)},${channel(4)},${alpha})`;
}
