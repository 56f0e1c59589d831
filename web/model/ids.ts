// Record ids: a prefix naming the record kind, seven random base-36 characters and the last three
// base-36 characters of the clock. Ids need only be unlikely to repeat within one project; nothing
// checks them for uniqueness.
export function makeId(prefix: string): string {
  // A fraction's base-36 text can be shorter than seven digits after "0." (0.5 is "0.i"); the
  // missing digits of a fraction are zeros, so pad with them to keep every id the same length.
  const random = Math.random().toString(36).slice(2, 9).padEnd(7, '0');
  const clock = Date.now().toString(36).slice(-3);
  return prefix + random + clock;
}

/**
 * Whether a text has the form `makeId` gives: a known prefix and base-36 characters. Ids of files
 * written before the random part was padded may be shorter, so from four characters on. A project
 * file is outside input, and ids end up in the names of files the program writes: anything else
 * is not an id of ours.
 */
export function isMadeId(text: unknown): text is string {
  return typeof text === 'string' && /^(media|qmt|m|t|o|a|s|d)[0-9a-z]{4,10}$/.test(text);
}
