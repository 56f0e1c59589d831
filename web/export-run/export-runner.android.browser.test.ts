// The runner on a phone or tablet build: the device export instead of FFmpeg, and on Android the
// finished files handed to the gallery.
import { expect, it } from 'vitest';
import { newTextItem } from '../model/project';
import { editorStore } from '../model/store';
import type { ExportJob } from '../export/export-job';
import { movie, settings } from '../export/test-projects';
import { createFakeShell } from '../bridge/testing/fake-shell';

const { loadProject } = editorStore;

const shell = createFakeShell();
window.__TESSELON__ = shell.bridge;
window.__TN_ANDROID = true;
const { runExports } = await import('./export-runner');

it('exports through the device, then hands the movie and the kit to the gallery and removes them', async () => {
  shell.handle('tools_info', () => ({ ffmpeg: '', version: '', encoders: [], cache: '/cache', videos: '/v' }));
  for (const command of ['video_begin', 'video_frame', 'video_end', 'mux', 'remove', 'save_to_photos']) {
    shell.handle(`plugin:tnexport|${command}`, () => null);
  }
  shell.handle('write_text', () => null);
  shell.handle('write_base64', () => null);
  loadProject(movie({ name: 'Trip', texts: [{ ...newTextItem(0, 'Hi', {}, 1), role: 'caption' }] }));
  const job: ExportJob = {
    settings: settings('yt-1080', { width: 64, height: 36, fps: 5 }),
    label: 'YouTube 1080p',
    file: '/sdcard/Trip.mp4',
    state: 'waiting',
    progress: 0,
    speed: '',
  };
  let last: ExportJob[] = [];
  await runExports({ store: editorStore, jobs: [job], folder: '/sdcard', uploadKit: true, onJobs: (jobs) => (last = jobs) }).done;

  expect(last[0]).toMatchObject({ state: 'done', progress: 1, encoder: 'h264_mediacodec' });
  expect(shell.callsOf('run_ffmpeg')).toEqual([]);
  expect(shell.callsOf('plugin:tnexport|video_frame')).toHaveLength(5);
  const handedOver = shell.calls
    .filter((c) => c.command === 'plugin:tnexport|save_to_photos' || (c.command === 'plugin:tnexport|remove' && !String(c.args.path).startsWith('/cache')))
    .map((c) => `${c.command.slice('plugin:tnexport|'.length)} ${c.args.path}`);
  expect(handedOver).toEqual([
    'save_to_photos /sdcard/Trip.mp4',
    'remove /sdcard/Trip.mp4',
    'save_to_photos /sdcard/Trip - description.txt',
    'remove /sdcard/Trip - description.txt',
    'save_to_photos /sdcard/Trip - captions.srt',
    'remove /sdcard/Trip - captions.srt',
    'save_to_photos /sdcard/Trip - thumbnail.jpg',
    'remove /sdcard/Trip - thumbnail.jpg',
  ]);
});
