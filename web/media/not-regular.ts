/** The host's refusal of a pipe, a device or a socket, which would block a reader or never end. */
export function isNotRegularFile(error: unknown): boolean {
  return (error instanceof Error ? error.message : String(error)).startsWith('Not a regular file: ');
}
