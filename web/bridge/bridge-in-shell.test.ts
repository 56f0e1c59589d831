import { describe, expect, it, vi } from 'vitest';
import { createFakeShell, installFakeShell } from './testing/fake-shell';

const shell = createFakeShell();
installFakeShell(shell);
const { inShell } = await import('./platform');
const { toolsInfo, fileExists, readText, cancelJob, openUrl, appVersion } = await import('./commands');
const { runFfmpeg } = await import('./ffmpeg');
const { mediaUrl } = await import('./paths');
const { mobileCall } = await import('./mobile');
const { onFileDrop } = await import('./file-drop');
const { pickExportFolder, pickProjectSavePath, pickProjectToOpen } = await import('./dialogs');

const info = { ffmpeg: '/usr/bin/ffmpeg', version: '5.1.9', encoders: ['libx264'], cache: '/w', videos: '/v' };

describe('inside the shell', () => {
  it('is in the shell and builds local media URLs', () => {
    expect(inShell).toBe(true);
    expect(mediaUrl('C:\\Users\\me\\a.jpg')).toBe(`${shell.bridge.mediaBase}C%3A%5CUsers%5Cme%5Ca.jpg`);
    expect(mediaUrl('/home/me/a b#1.jpg')).toBe(`${shell.bridge.mediaBase}%2Fhome%2Fme%2Fa%20b%231.jpg`);
    for (const kept of ['data:image/png;base64,AA', 'blob:app://x/1']) expect(mediaUrl(kept)).toBe(kept);
    // A media path from a project file never makes the web view fetch from elsewhere.
    for (const remote of ['http://x/a.mp4', 'https://x/a.mp4', 'ftp://x/a.jpg', '//x/a.jpg']) {
      expect(mediaUrl(remote)).toBe(shell.bridge.mediaBase + encodeURIComponent(remote));
    }
  });

  it('passes host errors through unchanged', async () => {
    shell.handle('read_text', () => {
      throw new Error('No such file or directory (os error 2)');
    });
    await expect(readText('/x')).rejects.toThrow(/^No such file or directory \(os error 2\)$/);
    shell.handle('exists', ({ path }) => path === '/here');
    expect([await fileExists('/here'), await fileExists('/gone')]).toEqual([true, false]);
    shell.handle('cancel_job', () => true);
    expect(await cancelJob('job9')).toBe(true);
    expect(shell.callsOf('cancel_job')).toEqual([{ id: 'job9' }]);
    shell.handle('open_url', () => {
      throw new Error('That link cannot be opened from here.');
    });
    await expect(openUrl('http://x')).rejects.toThrow(/^That link cannot be opened from here\.$/);
    shell.handle('plugin:app|version', () => '0.3.0');
    expect(await appVersion()).toBe('0.3.0');
  });

  it('asks for tools_info until an answer arrives, then never again; callers meanwhile share one request', async () => {
    let fail = true;
    const pending: ((value: unknown) => void)[] = [];
    shell.handle('tools_info', () => {
      if (fail) throw new Error('FFmpeg was not found (x). Reinstall Tesselon.');
      return new Promise((resolve) => pending.push(resolve));
    });
    await expect(toolsInfo()).rejects.toThrow(/not found/);
    fail = false;
    const first = toolsInfo();
    const second = toolsInfo();
    await vi.waitFor(() => expect(pending).toHaveLength(1));
    pending[0]({ ...info, version: 'first' });
    expect([(await first).version, (await second).version, (await toolsInfo()).version]).toEqual(['first', 'first', 'first']);
    expect(shell.callsOf('tools_info')).toHaveLength(2);
  });

  it('numbers jobs, keeps their progress apart and always ends the subscription', async () => {
    const finish = new Map<string, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
    shell.handle(
      'run_ffmpeg',
      ({ id }) => new Promise((resolve, reject) => finish.set(id as string, { resolve, reject })),
    );
    const seen: [string, number, string][] = [];
    const one = runFfmpeg(['-i', 'a'], (secs, speed) => seen.push(['one', secs, speed]));
    const two = runFfmpeg(['-i', 'b'], (secs, speed) => seen.push(['two', secs, speed]));
    await vi.waitFor(() => expect(finish.size).toBe(2));
    const [first, second] = shell.callsOf('run_ffmpeg') as { id: string; args: string[] }[];
    expect(first.args).toEqual(['-i', 'a']);
    expect(second.args).toEqual(['-i', 'b']);
    // Numbered, with a mark of this page load, so a reloaded page never repeats a running job's id.
    const mark = first.id.replace(/^job1-/, '');
    expect(mark).toMatch(/^[0-9a-z]{2,}$/);
    expect(second.id).toBe(`job2-${mark}`);
    vi.resetModules();
    const reloaded = await import('./ffmpeg');
    void reloaded.runFfmpeg(['-i', 'c']);
    await vi.waitFor(() => expect(finish.size).toBe(3));
    const third = (shell.callsOf('run_ffmpeg') as { id: string }[])[2].id;
    expect(third).toMatch(/^job1-/);
    expect(third).not.toBe(first.id);
    shell.emit('job-progress', { id: second.id, secs: 1.5, speed: '2.1x' });
    shell.emit('job-progress', { id: 'other', secs: 9, speed: '1x' });
    expect(seen).toEqual([['two', 1.5, '2.1x']]);
    expect(shell.listenerCount('job-progress')).toBe(2);
    finish.get(first.id)!.reject(new Error('Cancelled'));
    await expect(one).rejects.toThrow(/^Cancelled$/);
    expect(shell.listenerCount('job-progress')).toBe(1);
    finish.get(second.id)!.resolve(null);
    await two;
    expect(shell.listenerCount('job-progress')).toBe(0);
    // An export brings its own id; a run without a callback subscribes to nothing.
    const own = runFfmpeg(['-version'], undefined, 'export_1');
    await vi.waitFor(() => expect(finish.has('export_1')).toBe(true));
    expect(shell.listenerCount('job-progress')).toBe(0);
    finish.get('export_1')!.resolve(null);
    await own;
  });

  it('gives plugin failures the command-name form', async () => {
    const cases: [unknown, string][] = [
      ['denied', 'caps: denied'],
      [new Error('no space'), 'keep: no space'],
      [{ code: 3 }, 'probe: {"code":3}'],
    ];
    for (const [thrown, message] of cases) {
      const command = message.split(':')[0];
      shell.handle(`plugin:tnexport|${command}`, () => {
        throw thrown;
      });
      await expect(mobileCall(command)).rejects.toThrow(message);
    }
    shell.handle('plugin:tnexport|caps', () => ({ h264: 3840, hevc: 0 }));
    expect(await mobileCall('caps')).toEqual({ h264: 3840, hevc: 0 });
  });

  it('maps the four drop events and stops all four subscriptions', async () => {
    const log: string[] = [];
    const stop = await onFileDrop(
      (paths) => log.push(`paths ${paths.join(',')}`),
      (hover) => log.push(`hover ${hover}`),
    );
    shell.emit('drag-enter', { paths: ['/a'], position: { x: 1, y: 2 } });
    shell.emit('drag-over', { position: { x: 3, y: 4 } });
    shell.emit('drag-drop', { paths: ['/a', '/b', '/c'], position: { x: 3, y: 4 } });
    shell.emit('drag-leave', {});
    expect(log).toEqual(['hover true', 'hover true', 'hover false', 'paths /a,/b,/c', 'hover false']);
    stop();
    for (const event of ['drag-enter', 'drag-over', 'drag-drop', 'drag-leave']) {
      expect(shell.listenerCount(event)).toBe(0);
    }
    // The hover callback may be absent.
    const paths: string[][] = [];
    const stopAgain = await onFileDrop((p) => paths.push(p));
    shell.emit('drag-enter', { paths: ['/x'], position: { x: 0, y: 0 } });
    shell.emit('drag-drop', { paths: ['/x'], position: { x: 0, y: 0 } });
    expect(paths).toEqual([['/x']]);
    stopAgain();
  });

  it('sends the dialog options and reads single and cancelled answers', async () => {
    const answers: unknown[] = ['/p/a.tesselon', null, ['/v']];
    shell.handle('plugin:dialog|open', (options) => {
      expect(Object.isFrozen(options)).toBe(true);
      return answers.shift();
    });
    shell.handle('plugin:dialog|save', () => '/p/My movie.tesselon');
    expect(await pickProjectToOpen()).toBe('/p/a.tesselon');
    expect(await pickExportFolder()).toBeNull();
    expect(await pickExportFolder('/home/me/Videos')).toBe('/v');
    expect(await pickProjectSavePath('My movie')).toBe('/p/My movie.tesselon');
    const filters = [{ name: 'Tesselon project', extensions: ['tesselon'] }];
    expect(shell.callsOf('plugin:dialog|open')).toEqual([
      { multiple: false, title: 'Open project', filters },
      { directory: true, multiple: false, title: 'Choose where to save your video' },
      { directory: true, multiple: false, title: 'Choose where to save your video', defaultPath: '/home/me/Videos' },
    ]);
    expect(shell.callsOf('plugin:dialog|save')).toEqual([
      { title: 'Save project', defaultPath: 'My movie.tesselon', filters },
    ]);
  });
});
