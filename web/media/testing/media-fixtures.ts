// Media files for import tests, made with the real FFmpeg at test time.
import { join } from 'node:path';
import { readFile, writeFile } from 'node:fs/promises';
import { ffmpeg, hostProbeReport } from '../../tests/ffmpeg-tools';

/** ffprobe's report (the host's own options) as text, as the probe command hands it over. */
export const probeReport = hostProbeReport;

/** A JPEG with an EXIF orientation tag (6: turn a quarter right to show it upright), as phones write. */
export async function withExifOrientation(jpeg: string, out: string, orientation: number): Promise<void> {
  const data = await readFile(jpeg);
  // Little-endian TIFF header, one IFD entry: Orientation (0x0112), SHORT, count 1, the value.
  const tiff = Buffer.alloc(26);
  tiff.write('II*\0', 0, 'latin1');
  tiff.writeUInt32LE(8, 4);
  tiff.writeUInt16LE(1, 8);
  tiff.writeUInt16LE(0x0112, 10);
  tiff.writeUInt16LE(3, 12);
  tiff.writeUInt32LE(1, 14);
  tiff.writeUInt32LE(orientation, 18);
  tiff.writeUInt32LE(0, 22);
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const marker = Buffer.from([0xff, 0xe1, (body.length + 2) >> 8, (body.length + 2) & 0xff]);
  await writeFile(out, Buffer.concat([data.subarray(0, 2), marker, body, data.subarray(2)]));
}

const soundOnly = (name: string, codec: string[]) => (dir: string) =>
  ffmpeg([...lavfi('sine=f=330:d=0.6'), ...codec, join(dir, name)]);

const lavfi = (source: string) => ['-f', 'lavfi', '-i', source];

/** Recipes for the fixtures: each writes the named file into the folder. */
export const fixtureRecipes: Record<string, (dir: string) => Promise<unknown>> = {
  // A phone shot: 1920×1080 stored, with a display matrix turning it upright (rotation -90).
  'phone.mp4': async (dir) => {
    const plain = join(dir, 'phone-plain.mp4');
    await ffmpeg([...lavfi('testsrc=size=1920x1080:rate=30'), ...lavfi('sine=d=0.5'), '-t', '0.5',
      '-c:v', 'libx264', '-preset', 'ultrafast', '-c:a', 'aac', plain]);
    await ffmpeg(['-i', plain, '-c', 'copy', '-metadata:s:v:0', 'rotate=270', join(dir, 'phone.mp4')]);
  },
  'ntsc.mp4': (dir) =>
    ffmpeg([...lavfi('testsrc=size=320x240:rate=30000/1001'), '-t', '0.5', '-c:v', 'libx264', '-preset', 'ultrafast',
      join(dir, 'ntsc.mp4')]),
  'song.mp3': async (dir) => {
    const cover = join(dir, 'cover.jpg');
    await ffmpeg([...lavfi('testsrc=size=300x300'), '-frames:v', '1', cover]);
    await ffmpeg([...lavfi('sine=d=1'), '-i', cover, '-map', '0', '-map', '1', '-c:a', 'libmp3lame', '-c:v', 'mjpeg',
      '-disposition:v', 'attached_pic', '-id3v2_version', '3', join(dir, 'song.mp3')]);
  },
  'photo.jpg': (dir) => ffmpeg([...lavfi('testsrc=size=640x480'), '-frames:v', '1', join(dir, 'photo.jpg')]),
  // Voice notes and music in video containers: sound and no picture.
  'voice.webm': soundOnly('voice.webm', ['-c:a', 'libopus']),
  'voice.mp4': soundOnly('voice.mp4', ['-c:a', 'aac']),
  'voice.mov': soundOnly('voice.mov', ['-c:a', 'aac']),
  'voice.mkv': soundOnly('voice.mkv', ['-c:a', 'libopus']),
  'voice.3gp': soundOnly('voice.3gp', ['-c:a', 'aac', '-ar', '16000']),
  // A phone photo: stored 400 × 300, shown upright as 300 × 400.
  'upright.jpg': async (dir) => {
    const stored = join(dir, 'stored.jpg');
    await ffmpeg([...lavfi('testsrc=size=400x300'), '-frames:v', '1', stored]);
    await withExifOrientation(stored, join(dir, 'upright.jpg'), 6);
  },
  // A name FFmpeg's picture reader would take for a frame-number pattern.
  'beach%20day.jpg': (dir) => ffmpeg([...lavfi('testsrc=size=160x120'), '-frames:v', '1', '-update', '1',
    join(dir, 'beach%20day.jpg')]),
  // A PNG whose name has no extension: ffprobe names its format png_pipe.
  picture: (dir) => ffmpeg([...lavfi('testsrc=size=200x100'), '-frames:v', '1', '-f', 'image2', '-c:v', 'png',
    join(dir, 'picture')]),
};
