// Which option hands FFmpeg the filter graph file depends on its version.

/**
 * FFmpeg 7 reads a file for any option written "-/<option>"; older versions reject that form
 * and have -filter_complex_script instead (Debian 12 ships 5.1). A version text that cannot be
 * read (a git build, or no answer) gets the older form, which the installed FFmpeg accepts.
 */
export function filterGraphOption(ffmpegVersion: string | undefined): string {
  const match = /^ffmpeg version n?(\d+)\.\d/i.exec((ffmpegVersion ?? '').trim());
  return match && Number(match[1]) >= 7 ? '-/filter_complex' : '-filter_complex_script';
}
