// Media fixtures made with the real FFmpeg at test time.
import { execFileSync, spawn } from 'node:child_process';

const quiet = ['-hide_banner', '-loglevel', 'error', '-nostdin', '-y'];

/** Runs the real FFmpeg quietly, overwriting its output; its errors throw. */
export function ffmpeg(...args) {
  return execFileSync('ffmpeg', [...quiet, ...args], { stdio: 'pipe' });
}

/** Starts the real FFmpeg quietly in the background; the caller ends it. */
export function startFfmpeg(...args) {
  return spawn('ffmpeg', [...quiet, ...args], { stdio: 'ignore' });
}

/** FFprobe's JSON for a file: its format and streams. */
export function ffprobe(file) {
  return JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-print_format', 'json', '-show_format', '-show_streams', file], { encoding: 'utf8' }));
}

/** An H.264/AAC MP4 test picture with a tone; `seconds` long, `size` "WxH". */
export function makeVideo(file, { seconds = 3, size = '320x240', rate = 25 } = {}) {
  ffmpeg(
    '-f', 'lavfi', '-i', `testsrc2=d=${seconds}:s=${size}:r=${rate}`,
    '-f', 'lavfi', '-i', `sine=f=440:d=${seconds}`,
    '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-g', String(rate),
    '-c:a', 'aac', '-movflags', '+faststart', file,
  );
  return file;
}
