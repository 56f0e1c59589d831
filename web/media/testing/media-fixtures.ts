// Media files for import tests, made with the real FFmpeg at test time.
import { join } from 'node:path';
import { ffmpeg, ffprobe } from '../../tests/ffmpeg-tools';

/** ffprobe's report (the host's own options) as text, as the probe command hands it over. */
export async function probeReport(path: string): Promise<string> {
  return JSON.stringify(await ffprobe(path));
}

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
  // A PNG whose name has no extension: ffprobe names its format png_pipe.
  picture: (dir) => ffmpeg([...lavfi('testsrc=size=200x100'), '-frames:v', '1', '-f', 'image2', '-c:v', 'png',
    join(dir, 'picture')]),
};
