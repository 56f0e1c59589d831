/**
 * A media path as FFmpeg is given it after "-i": "file:" keeps a path from a project file from being
 * read as another protocol (a URL, "concat:", "subfile:"), which would make opening or exporting a
 * project fetch from the network or read other files; data: URLs hold generated media themselves.
 */
export function ffmpegInput(path: string): string {
  return path.startsWith('data:') ? path : `file:${path}`;
}
