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
