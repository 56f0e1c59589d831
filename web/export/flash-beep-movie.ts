// A movie for checking that the exported sound keeps step with the picture: a clip with white
// flashes and beeps at the same instants, shown at the start, middle and end of the movie, once
// right after a WebM whose length is not a whole number of frames (so that the clip after it
// starts between two frames).
import type { Project } from '../model/project';
import { makeFixture, makeFlashBeep } from '../tests/ffmpeg-tools';
import { clip, media, movie } from './test-projects';

const fps = 30;
const flashes = media('flashes', 'video', { width: 160, height: 90, duration: 3, hasAudio: true });
const odd = media('odd.webm', 'video', { width: 160, height: 90, duration: 3.008, hasAudio: true });

/** White flashes the movie shows: two in each of its three flash clips. */
export const flashesIn = 6;

/** The fixtures, made in the folder `at` names files in. */
export function flashBeepFixtures(at: (name: string) => string): Promise<string>[] {
  return [
    makeFlashBeep(at(flashes.id), 3, [0.5, 2.5], fps),
    // Grey with a quiet hum: no flash and no beep of its own.
    makeFixture(at(odd.id), [`color=c=gray:s=160x90:r=${fps}:d=3.008`, 'sine=f=300:d=3.008,volume=0.05'],
      ['-c:v', 'libvpx-vp9', '-deadline', 'realtime', '-c:a', 'libopus']),
  ];
}

export function flashBeepMovie(at: (name: string) => string): Project {
  const files = [flashes, odd].map((m) => ({ ...m, path: at(m.id), work: undefined }));
  return movie({
    fps, media: files,
    main: [
      clip(flashes, { id: 'start', out: 3 }),
      clip(odd, { id: 'odd', out: 3.008 }),
      clip(flashes, { id: 'middle', out: 3 }),
      clip(flashes, { id: 'end', out: 3 }),
    ],
  });
}
