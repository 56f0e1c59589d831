// Text from a project (a font name, a file's address) placed in CSS as a quoted string, escaped by
// the CSS syntax rules, so that no quote, backslash or line break in it can end the string and
// add CSS of its own (another url() the web view would fetch).

/** The text as one CSS string token in double quotes. */
export function cssString(text: string): string {
  // Characters that end or change a string, and every control character, as a hex escape; the
  // space after it ends the escape.
  return `"${text.replace(/["\\\u0000-\u001f\u007f]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `)}"`;
}

/** A CSS url() of an address. */
export function cssUrl(address: string): string {
  return `url(${cssString(address)})`;
}
