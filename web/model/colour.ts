// Colours stored in a project are "#" and six hexadecimal digits. A value that is not (a damaged
// or hand-edited file) is drawn as the field's default colour (record-fields.ts) rather than being
// dropped by the canvas, which silently keeps its previous colour for text it cannot read.
const colourPattern = /^#[0-9a-fA-F]{6}$/;

export function isColour(value: unknown): value is string {
  return typeof value === 'string' && colourPattern.test(value);
}
