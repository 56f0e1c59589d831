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
const { notAFileMessage, preparationQueue, preparationTimeLimit, prepareMedia, tooLongMessage } = await import('./preparation');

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
  it('gives each record a minute, or four times its length', () => {
    expect([0, 10, 15, 600].map(preparationTimeLimit)).toEqual([60, 60, 60, 2400]);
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
    await vi.waitFor(() => expect(records.map((m) => statusOf(m.id))).toEqual(['failed', 'failed', 'failed']));
    expect(toasts.map((t) => t.text).sort()).toEqual(records.map((m) => notAFileMessage(m.name)).sort());
  });
});
