// Preparation against files that never end or cannot be read: a record's jobs are stopped at its
// time limit and a pipe or device is refused, each with a message, and the queue moves on.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, installFakeShell } from '../bridge/testing/fake-shell';
import type { Toast } from '../model/toasts';

const shell = createFakeShell({
  tools_info: () => ({ ffmpeg: '/usr/bin/ffmpeg', version: '5.1', encoders: ['libx264'], cache: '/work', videos: '/v' }),
  cancel_job: ({ id }) => {
    cancelled.push(id as string);
    return true;
  },
});
installFakeShell(shell);
const store = (await import('../model/store')).createEditorStore();
const { getState, loadProject } = store;
const { newProject } = await import('../model/project');
const { fakeMedia } = await import('../model/test-fixtures');
const { onToasts } = await import('../model/toasts');
const { notAFileMessage, preparationQueue, preparationTimeLimit, prepareMedia, reprepareMissing, tooLongMessage } = await import('./preparation');
const { playlistMessage } = await import('./probe-media');

let cancelled: string[] = [];
let toasts: Toast[] = [];
const seen = new Set<number>();
onToasts((list) => list.forEach((t) => !seen.has(t.id) && (seen.add(t.id), toasts.push(t))));

beforeEach(() => {
  cancelled = [];
  toasts = [];
});
afterEach(() => vi.useRealTimers());

const statusOf = (id: string) => getState().project.media.find((m) => m.id === id)?.status;

describe('preparation limits', () => {
  it('gives each record a minute, or four times its length, and never more than six hours', () => {
    expect([0, 10, 15, 600, 360_000].map(preparationTimeLimit)).toEqual([60, 60, 60, 2400, 21_600]);
  });

  it('limits a record opened from a project by the length its file has, not the length the project claims', async () => {
    vi.useFakeTimers();
    // The project says an hour; the file is two seconds long, yet its proxy never ends.
    const claimed = { ...fakeMedia('video', 3600, 'mediaclaim01'), name: 'claim.mp4', status: 'ready' as const };
    loadProject({ ...newProject(), media: [claimed] });
    shell.handle('exists', () => false);
    shell.handle('probe', () => JSON.stringify({ streams: [{ codec_type: 'video', width: 64, height: 64 }],
      format: { duration: '2.000000', format_name: 'mov,mp4,m4a,3gp,3g2,mj2' } }));
    shell.handle('run_ffmpeg', ({ args }) => ((args as string[]).includes('-ss') ? null : new Promise(() => undefined)));
    await reprepareMissing(store);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(statusOf(claimed.id)).toBe('failed');
    // What is read of the file is its probed length too.
    expect((shell.callsOf('run_ffmpeg').at(-1)!.args as string[]).slice(0, 2)).toEqual(['-t', '3']);
    expect(toasts.map((t) => t.text)).toEqual([tooLongMessage('claim.mp4', 60)]);
    expect(preparationQueue.running).toBe(0);
  });

  it('refuses a file of a project that is a playlist at once, with its message, and prepares the rest', async () => {
    const records = [fakeMedia('video', 3600, 'medialive01'), fakeMedia('video', 2, 'mediagood01')]
      .map((m) => ({ ...m, status: 'ready' as const }));
    loadProject({ ...newProject(), media: records });
    shell.handle('exists', () => false);
    shell.handle('probe', ({ path }) => JSON.stringify({ streams: [{ codec_type: 'video', width: 64, height: 64 }],
      format: path === records[0].path ? { format_name: 'hls' } : { duration: '2.0', format_name: 'mov,mp4,m4a,3gp,3g2,mj2' } }));
    shell.handle('run_ffmpeg', () => null);
    await reprepareMissing(store);
    await vi.waitFor(() => expect(records.map((m) => statusOf(m.id))).toEqual(['failed', 'ready']), { timeout: 20_000 });
    expect(toasts.map((t) => t.text)).toEqual([playlistMessage(records[0].name)]);
    expect(shell.callsOf('run_ffmpeg').map((call) => call.args).flat()).not.toContain(`file:${records[0].path}`);
  });

  it('stops a job that never ends at the time limit, marks the record failed and says so', async () => {
    vi.useFakeTimers();
    const stuck = { ...fakeMedia('video', 30, 'mediastuck01'), name: 'stuck.mp4', status: 'processing' as const };
    loadProject({ ...newProject(), media: [stuck] });
    // The thumbnail ends; the proxy never does.
    shell.handle('run_ffmpeg', ({ args }) => ((args as string[]).includes('-ss') ? null : new Promise(() => undefined)));
    prepareMedia(store, stuck);
    await vi.advanceTimersByTimeAsync(119_000);
    expect([statusOf(stuck.id), cancelled]).toEqual(['processing', []]);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(statusOf(stuck.id)).toBe('failed');
    const proxyJob = shell.callsOf('run_ffmpeg').at(-1)!.id;
    expect(cancelled).toEqual([proxyJob]);
    expect(toasts.map((t) => [t.text, t.kind])).toEqual([[tooLongMessage('stuck.mp4', 120), 'bad']]);
    expect(preparationQueue.running).toBe(0);
  });

  it('fails a picture, a video and a sound the host refuses as pipes, each with its message', async () => {
    const records = [fakeMedia('image', 0, 'mediafifo01'), fakeMedia('video', 3, 'mediafifo02'), fakeMedia('audio', 3, 'mediafifo03')]
      .map((m) => ({ ...m, status: 'processing' as const }));
    loadProject({ ...newProject(), media: records });
    shell.handle('run_ffmpeg', () => {
      throw new Error('Not a regular file: /videos/fifo');
    });
    for (const media of records) prepareMedia(store, media);
    await vi.waitFor(() => expect(records.map((m) => statusOf(m.id))).toEqual(['failed', 'failed', 'failed']), { timeout: 20_000 });
    expect(toasts.map((t) => t.text).sort()).toEqual(records.map((m) => notAFileMessage(m.name)).sort());
  });
});
