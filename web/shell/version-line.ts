/** FFmpeg's version line without its copyright notice: the words before the first " Copyright". */
export function versionLine(version: string): string {
  const cut = version.indexOf(' Copyright');
  return cut < 0 ? version : version.slice(0, cut);
}
