// Media fixtures made with the real FFmpeg at test time.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';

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

/** Copies a JPEG with an EXIF orientation tag put in (6: turn a quarter right to show it upright),
 * as phones write it: a little-endian TIFF block with the one Orientation entry. */
export function withExifOrientation(jpeg, out, orientation) {
  const tiff = Buffer.alloc(26);
  tiff.write('II*\0', 0, 'latin1');
  tiff.writeUInt32LE(8, 4);
  tiff.writeUInt16LE(1, 8);
  [0x0112, 3].forEach((value, i) => tiff.writeUInt16LE(value, 10 + 2 * i));
  tiff.writeUInt32LE(1, 14);
  tiff.writeUInt32LE(orientation, 18);
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const data = readFileSync(jpeg);
  const marker = Buffer.from([0xff, 0xe1, (body.length + 2) >> 8, (body.length + 2) & 0xff]);
  writeFileSync(out, Buffer.concat([data.subarray(0, 2), marker, body, data.subarray(2)]));
}

/** A picture's pixels as RGBA bytes, through a filter (`null`: as they are). */
export function rgbaPixels(file, filter = 'null') {
  return execFileSync('ffmpeg', [...quiet, '-i', file, '-vf', filter, '-f', 'rawvideo', '-pix_fmt', 'rgba', '-'], { maxBuffer: 1 << 28 });
}
