// The runner on iPad and iPhone: a movie that cannot be added to Photos stays in Files.
import { expect, it } from 'vitest';
import { newTextItem } from '../model/project';
import { editorStore } from '../model/store';
import { onToasts, type Toast } from '../model/toasts';
import type { ExportJob } from '../export/export-job';
import { movie, settings } from '../export/test-projects';
import { createFakeShell } from '../bridge/testing/fake-shell';

const { loadProject } = editorStore;

const shell = createFakeShell();
window.__TESSELON__ = shell.bridge;
window.__TN_IOS = true;
const { runExports } = await import('./export-runner');

it('keeps the job done and says so when Photos refuses the movie', async () => {
  shell.handle('tools_info', () => ({ ffmpeg: '', version: '', encoders: [], cache: '/cache', videos: '/v' }));
  for (const command of ['video_begin', 'video_frame', 'video_end', 'mux', 'remove']) {
    shell.handle(`plugin:tnexport|${command}`, () => null);
  }
  shell.handle('plugin:tnexport|save_to_photos', () => {
    throw 'no access';
  });
  let toasts: readonly Toast[] = [];
  onToasts((list) => (toasts = list));
  loadProject(movie({ texts: [newTextItem(0, 'Hi', {}, 1)] }));
  const job: ExportJob = {
    settings: settings('yt-1080', { width: 64, height: 36, fps: 5 }),
    label: 'YouTube 1080p',
    file: '/files/movie.mp4',
    state: 'waiting',
    progress: 0,
    speed: '',
  };
  let last: ExportJob[] = [];
  await runExports({ store: editorStore, jobs: [job], folder: '/files', uploadKit: false, onJobs: (jobs) => (last = jobs), photos: true }).done;

  expect(last[0]).toMatchObject({ state: 'done', progress: 1, encoder: 'h264_videotoolbox' });
  expect(toasts.map((t) => [t.text, t.kind])).toEqual([['Saved in Files, but not added to Photos: Error: save_to_photos: no access', 'bad']]);
  // The movie stays in Files: nothing outside the work folder is removed.
  expect(shell.callsOf('plugin:tnexport|remove').filter((a) => !String(a.path).startsWith('/cache'))).toEqual([]);
});
