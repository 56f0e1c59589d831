// Media files made with the real FFmpeg at test time, and ffprobe run exactly as the host runs it.
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export async function ffmpeg(args: string[]): Promise<void> {
  await run('ffmpeg', ['-v', 'error', '-y', ...args]);
}

/** ffprobe's report with the host's own seven arguments. */
export async function ffprobe(path: string): Promise<string> {
  const { stdout } = await run('ffprobe', ['-v', 'error', '-print_format', 'json', '-show_format', '-show_streams', path]);
  return stdout;
}

export async function makeScratchFolder(): Promise<{ dir: string; remove: () => Promise<void> }> {
  const dir = await mkdtemp(join(tmpdir(), 'tesselon-media-'));
  return { dir, remove: () => rm(dir, { recursive: true, force: true }) };
}

const lavfi = (source: string) => ['-f', 'lavfi', '-i', source];

/** Recipes for the fixtures: each writes the named file into the folder. */
export const fixtureRecipes: Record<string, (dir: string) => Promise<void>> = {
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
