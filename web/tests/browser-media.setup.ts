// Media fixtures for browser tests, made with the real FFmpeg before the browser starts and handed
// to the tests as data URLs (`inject('redThenBlueVideo')`), so nothing binary is committed.
import { readFile } from 'node:fs/promises';
import type { TestProject } from 'vitest/node';
import { ffmpeg, scratchFolder } from './ffmpeg-tools';

declare module 'vitest' {
  export interface ProvidedContext {
    /** A 2 s, 64 x 48, 10 fps VP9 WebM: red for the first second, blue for the second. */
    redThenBlueVideo: string;
    /** A 3 s, 64 x 48, 10 fps VP9 WebM: red, then green, then blue, one second each. */
    redGreenBlueVideo: string;
  }
}

export default async function setup(project: TestProject): Promise<void> {
  const scratch = await scratchFolder();
  try {
    const out = scratch.path('red-then-blue.webm');
    await ffmpeg([
      '-f', 'lavfi', '-i', 'color=c=red:s=64x48:r=10:d=1',
      '-f', 'lavfi', '-i', 'color=c=blue:s=64x48:r=10:d=1',
      '-filter_complex', '[0:v][1:v]concat=n=2:v=1:a=0,format=yuv420p',
      // A key frame every 5 frames keeps seeks short.
      '-c:v', 'libvpx-vp9', '-b:v', '0', '-crf', '30', '-g', '5', '-deadline', 'realtime', '-cpu-used', '8',
      out,
    ]);
    project.provide('redThenBlueVideo', `data:video/webm;base64,${(await readFile(out)).toString('base64')}`);
    const rgb = scratch.path('red-green-blue.webm');
    await ffmpeg([
      '-f', 'lavfi', '-i', 'color=c=red:s=64x48:r=10:d=1',
      '-f', 'lavfi', '-i', 'color=c=lime:s=64x48:r=10:d=1',
      '-f', 'lavfi', '-i', 'color=c=blue:s=64x48:r=10:d=1',
      '-filter_complex', '[0:v][1:v][2:v]concat=n=3:v=1:a=0,format=yuv420p',
      '-c:v', 'libvpx-vp9', '-b:v', '0', '-crf', '30', '-g', '5', '-deadline', 'realtime', '-cpu-used', '8',
      rgb,
    ]);
    project.provide('redGreenBlueVideo', `data:video/webm;base64,${(await readFile(rgb)).toString('base64')}`);
  } finally {
    await scratch.remove();
  }
}
