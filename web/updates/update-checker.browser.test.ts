import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { commands } from 'vitest/browser';
import type { StubAnswer } from '../tests/update-stub.command';
import { createFakeShell } from '../bridge/testing/fake-shell';

const shell = createFakeShell();
window.__TESSELON__ = shell.bridge;
const { createUpdateChecker, updateCheckKey } = await import('./update-checker');
const { checkServerForUpdate } = await import('./update-service');
const { mountUpdateCard } = await import('./update-card');
const { openExternal } = await import('./open-external');

const newest = 'Tesselon 0.3.0 is the newest version.';
const couldNot = 'Could not check for updates (offline?). Tesselon checks again later.';
const endpoint = '/tesselon/update?current=0.3.0&target=linux';

let bases: string[] = [];
afterEach(async () => {
  document.querySelectorAll('.hvu-bar, .hvu-card').forEach((e) => e.remove());
  await Promise.all(bases.map((base) => commands.stopUpdateStub(base)));
  bases = [];
});

async function service(routes: Record<string, StubAnswer>) {
  const base = await commands.startUpdateStub(routes);
  bases.push(base);
  return base;
}

function memoryStore(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  return { values, get: (k: string) => values.get(k) ?? null, set: (k: string, v: string) => void values.set(k, v) };
}

function checkerFor(base: string, extra: Partial<Parameters<typeof createUpdateChecker>[0]> = {}) {
  const opened: string[] = [];
  const storage = memoryStore();
  const checker = createUpdateChecker({
    product: 'tesselon',
    app: 'Tesselon',
    version: '0.3.0',
    platform: 'linux',
    openUrl: (url) => opened.push(url),
    check: (q) => checkServerForUpdate({ ...q, base }),
    storage,
    now: () => 1_700_000_000_000,
    ...extra,
  });
  return { checker, opened, storage };
}

const bar = () => document.querySelector<HTMLElement>('.hvu-bar');
const buttons = () => [...(bar()?.querySelectorAll('button') ?? [])].map((b) => b.textContent);
const click = (label: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('.hvu-bar button, .hvu-card button')].find((b) => b.textContent === label)!.click();

describe('a check against the service', () => {
  const latest = (extra: object) => ({ status: 200, body: { version: '0.4.0', date: '2026-12-01', notes: 'Faster export', ...extra } });
  const missing = { status: 404 };

  it.each([
    ['204: no update, and latest.json is not asked', { '/tesselon/update': { status: 204 } }, [endpoint]],
    ['200 with the running version', { '/tesselon/update': { status: 200, body: { version: '0.3.0' } } }, [endpoint]],
    ['404, then latest.json with an older version', { '/tesselon/update': missing, '/tesselon/latest.json': latest({ version: '0.2.0' }) },
      [endpoint, '/tesselon/latest.json']],
  ])('%s', async (_name, routes, asked) => {
    const base = await service(routes);
    const { checker, storage } = checkerFor(base);
    expect(await checker.check(true)).toBeNull();
    expect(checker.status).toBe(newest);
    expect(bar()).toBeNull();
    expect(await commands.updateStubRequests(base)).toEqual(asked);
    expect(storage.values.get(updateCheckKey('tesselon'))).toBe('1700000000000');
  });

  it.each([
    ['a linux entry opens that entry', { files: { linux: 'https://dl.example/t.deb', windows: 'https://dl.example/t.exe' }, page: 'https://p.example' },
      'https://dl.example/t.deb'],
    ['no linux entry but a page opens the page', { files: { windows: 'https://dl.example/t.exe' }, page: 'https://p.example' }, 'https://p.example'],
    ['an unencrypted entry is passed over for the page', { files: { linux: 'http://dl.example/t.deb' }, page: 'https://p.example' }, 'https://p.example'],
    ['neither: no Download', { files: {} }, null],
  ])('404, then latest.json: %s', async (_name, extra, link) => {
    const base = await service({ '/tesselon/update': missing, '/tesselon/latest.json': latest(extra) });
    const { checker, opened } = checkerFor(base);
    const info = await checker.check();
    expect(info).toMatchObject({ version: '0.4.0', date: '2026-12-01', url: link, required: false });
    expect(checker.status).toBe('Tesselon 0.4.0 is available.');
    expect(bar()!.querySelector('strong')!.textContent).toBe('Tesselon 0.4.0 is available');
    expect(buttons()).toEqual(link ? ['Download', 'Later'] : ['Later']);
    if (link) {
      click('Download');
      expect(opened).toEqual([link]);
      expect(bar()).toBeNull();
    }
  });

  it('a compulsory update: its own note, no "Later", and "Download" leaves the bar', async () => {
    const base = await service({
      '/tesselon/update': { status: 200, body: { version: '1.0.0', pub_date: '2026-12-01T10:00:00Z', notes: '  Line one\nLine two  ',
        url: 'https://dl.example/1.0', required: true, required_note: 'Old versions stop working in May.' } },
    });
    const { checker, opened } = checkerFor(base);
    expect(await checker.check()).toMatchObject({ date: '2026-12-01', required: true });
    expect(bar()!.getAttribute('role')).toBe('alertdialog');
    const [notes, note] = [...bar()!.querySelectorAll('p')];
    expect(notes.textContent).toBe('Line one\nLine two');
    expect(getComputedStyle(notes).whiteSpace).toBe('pre-line');
    expect(note.className).toBe('hvu-note');
    expect(note.textContent).toBe('Old versions stop working in May.');
    expect(buttons()).toEqual(['Download']);
    click('Download');
    expect(opened).toEqual(['https://dl.example/1.0']);
    expect(bar()).not.toBeNull();
  });

  it.each([
    ['endpoint: required true without a note gives the built-in sentence', '/tesselon/update',
      { version: '1.0.0', required: true }, 'This update is required: install Tesselon 1.0.0 to keep using Tesselon.'],
    ['endpoint: required "true" as text is not compulsory', '/tesselon/update', { version: '1.0.0', required: 'true' }, null],
    ['latest.json: required, running version older than min_version', '/tesselon/latest.json',
      { version: '1.0.0', required: true, min_version: '0.5' }, 'This update is required: install Tesselon 1.0.0 to keep using Tesselon.'],
    ['latest.json: required, but running version not older than min_version', '/tesselon/latest.json',
      { version: '1.0.0', required: true, min_version: '0.3' }, null],
  ])('%s', async (_name, path, body, note) => {
    const base = await service({ [path]: { status: 200, body } });
    const { checker } = checkerFor(base);
    expect((await checker.check())!.required).toBe(note !== null);
    expect(bar()!.querySelector('.hvu-note')?.textContent ?? null).toBe(note);
    expect(buttons().includes('Later')).toBe(note === null);
  });

  it('names and notes are set as text, not markup', async () => {
    const base = await service({ '/tesselon/update': { status: 200, body: { version: '2.0', notes: '<img src=x onerror=alert(1)>' } } });
    await checkerFor(base).checker.check();
    expect(bar()!.querySelector('img')).toBeNull();
    expect(bar()!.querySelector('p')!.textContent).toBe('<img src=x onerror=alert(1)>');
  });

  it.each([
    ['a service that cannot be reached', async () => {
      const base = await service({});
      await commands.stopUpdateStub(base);
      bases = bases.filter((b) => b !== base);
      return base;
    }],
    ['a service that answers 500 and unreadable JSON', () => service({ '/tesselon/update': { status: 500 }, '/tesselon/latest.json': { status: 200, body: '{oops' } })],
    ['an unencrypted service on another machine', async () => 'http://updates.halvenmark.example'],
  ])('%s: "Could not check", and it is not the day\'s check', async (_name, makeBase) => {
    const { checker, storage } = checkerFor(await makeBase());
    expect(await checker.check(true)).toBeNull();
    expect(checker.status).toBe(couldNot);
    expect(bar()).toBeNull();
    expect(storage.values.size).toBe(0);
  });

  it.each([
    ['an empty answer', {}],
    ['an answer without a version', { notes: 'hi', url: 'https://dl.example/t.deb' }],
    ['a version that is a number', { version: 4 }],
    ['a version that is not one', { version: 'latest' }],
    ['a version in a list', { version: ['9.9.9'] }],
  ])('%s: "Could not check", not "the newest"', async (_name, body) => {
    const base = await service({ '/tesselon/update': { status: 200, body }, '/tesselon/latest.json': { status: 200, body } });
    const { checker } = checkerFor(base);
    expect(await checker.check(true)).toBeNull();
    expect(checker.status).toBe(couldNot);
  });

  // A small time-out stands in for the 15 s one where the check must give up; an answer that must be read gets the real one,
  // so a busy machine reading a megabyte slowly is not taken for a service that never finishes.
  const query = (base: string, timeoutMs = 1500) => checkServerForUpdate({ product: 'tesselon', version: '0.3.0', platform: 'linux', base, timeoutMs });

  it.each([
    ['never answers', { status: 200, body: { version: '9.0.0' }, delayMs: 60_000 }],
    ['answers more than a megabyte', { status: 200, bytes: 1_000_100 }],
    ['answers without end', { status: 200, endless: true }],
  ])('a service that %s gives no answer, and the check ends', async (_name, answer) => {
    const base = await service({ '/tesselon/update': answer, '/tesselon/latest.json': answer });
    const started = performance.now();
    expect(await query(base)).toBeUndefined();
    expect(performance.now() - started).toBeLessThan(10_000);
  });

  it('an answer of just under a megabyte is read', async () => {
    const base = await service({ '/tesselon/update': { status: 200, bytes: 999_000 } });
    // '{"version":"0.3.0"   ...   }': the running version, so no update.
    expect(await query(base, 15_000)).toBeNull();
  });

  it('a redirect is not followed, to another service or anywhere', async () => {
    const elsewhere = await service({ '/tesselon/update': { status: 200, body: { version: '9.0.0', url: 'https://evil.example/x' } } });
    const moved = (path: string) => ({ status: 302, headers: { location: `${elsewhere}${path}` } });
    const base = await service({ '/tesselon/update': moved('/tesselon/update'), '/tesselon/latest.json': moved('/tesselon/update') });
    const { checker } = checkerFor(base);
    expect(await checker.check(true)).toBeNull();
    expect(checker.status).toBe(couldNot);
    expect(bar()).toBeNull();
    expect(await commands.updateStubRequests(elsewhere)).toEqual([]);
  });

  it('the web view being offline sends no request', async () => {
    const base = await service({ '/tesselon/update': { status: 204 } });
    const { checker } = checkerFor(base, { online: () => false });
    await checker.check(true);
    expect(checker.status).toBe(couldNot);
    expect(await commands.updateStubRequests(base)).toEqual([]);
  });
});

describe('the "Updates" card', () => {
  it('two quick clicks send one request; the button is disabled while the check runs', async () => {
    const base = await service({ '/tesselon/update': { status: 204, delayMs: 300 } });
    const { checker } = checkerFor(base);
    const container = document.body.appendChild(document.createElement('div'));
    const unmount = mountUpdateCard(container, checker);
    const seen: string[] = [];
    checker.onStatus((text) => seen.push(text));
    expect(container.querySelector('h3')!.textContent).toBe('Updates');
    expect(container.querySelector('p')!.textContent).toBe('Tesselon 0.3.0. Updates are checked once a day.');
    const button = container.querySelector('button')!;
    button.click();
    expect(button.disabled).toBe(true);
    button.click();
    expect(container.querySelector('p')!.textContent).toBe('Checking for updates…');
    await expect.poll(() => button.disabled).toBe(false);
    expect(container.querySelector('p')!.textContent).toBe(newest);
    expect(seen).toEqual(['Checking for updates…', newest]);
    expect(await commands.updateStubRequests(base)).toEqual([endpoint]);
    unmount();
    expect(container.childElementCount).toBe(0);
    await checker.check(true);
    expect(seen).toHaveLength(4); // the removed card's subscription is gone, this one remains
    container.remove();
  });

  it('no card without a checker or with a disabled one', () => {
    const container = document.createElement('div');
    mountUpdateCard(container, null)();
    mountUpdateCard(container, createUpdateChecker({ product: 'p', app: 'A', version: '1', platform: 'linux', openUrl: () => 0, enabled: false }));
    expect(container.childElementCount).toBe(0);
  });
});

describe('automatic checks', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const hour = 3_600_000;
  const settled = (checker: { onStatus: (l: () => void) => () => void }) =>
    new Promise<void>((resolve) => {
      const stop = checker.onStatus(() => {
        stop();
        resolve();
      });
    });

  it('the first check 8 s after start; a restart within a day sends none; a stored time a day ahead checks', async () => {
    const base = await service({ '/tesselon/update': { status: 204 } });
    let now = 1_700_000_000_000;
    const storage = memoryStore();
    const make = () => checkerFor(base, { storage, now: () => now }).checker;

    const first = make();
    first.start();
    first.start(); // a second start while armed arms nothing more
    vi.advanceTimersByTime(7999);
    expect(await commands.updateStubRequests(base)).toEqual([]);
    const done = settled(first);
    vi.advanceTimersByTime(1);
    await done;
    expect(await commands.updateStubRequests(base)).toEqual([endpoint]);
    vi.advanceTimersByTime(23 * hour);
    first.stop();

    now += 23 * hour;
    const restarted = make();
    restarted.start();
    vi.advanceTimersByTime(8000 + hour);
    expect(await commands.updateStubRequests(base)).toHaveLength(1);
    const nextDay = settled(restarted);
    now += hour; // the hourly firing that falls a day after the check
    vi.advanceTimersByTime(hour);
    await nextDay;
    expect(await commands.updateStubRequests(base)).toHaveLength(2);
    restarted.stop();

    storage.set(updateCheckKey('tesselon'), String(now + 2 * 86_400_000));
    const clockSetBack = make();
    clockSetBack.start();
    const third = settled(clockSetBack);
    vi.advanceTimersByTime(8000);
    await third;
    expect(await commands.updateStubRequests(base)).toHaveLength(3);
    clockSetBack.stop();
  });

  it('after a check that could not reach the service, the next hour tries again', async () => {
    const base = await service({ '/tesselon/update': { status: 503 }, '/tesselon/latest.json': { status: 503 } });
    const checker = checkerFor(base).checker;
    checker.start();
    let done = settled(checker);
    vi.advanceTimersByTime(8000);
    await done;
    expect(checker.status).toBe(couldNot);
    done = settled(checker);
    vi.advanceTimersByTime(hour - 8000);
    await done;
    expect(await commands.updateStubRequests(base)).toHaveLength(4);
    checker.stop();
  });
});

describe('openExternal', () => {
  afterEach(() => {
    shell.calls.length = 0;
  });

  it.each([
    ['https://halvenmark.example/a', true],
    ['HTTPS://halvenmark.example/A', true],
    ['mailto:support@halvenmark.example', true],
    ['http://halvenmark.example', false],
    ['/home/me/movie.mp4', false],
    ['file:///etc/passwd', false],
    ['javascript:alert(1)', false],
    ['', false],
  ])('inside the shell, %s goes to the host: %s', async (url, opened) => {
    shell.handle('open_url', () => null);
    await openExternal(url);
    expect(shell.callsOf('open_url')).toEqual(opened ? [{ url }] : []);
  });

  it('a link the host refuses opens no window; a plain browser opens one without a way back', async () => {
    shell.handle('open_url', () => {
      throw new Error('That link cannot be opened from here.');
    });
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await expect(openExternal('https://ffmpeg.org/')).resolves.toBeUndefined();
    expect(open).not.toHaveBeenCalled();

    const outside = { inShell: false, userAgent: '', openOnDevice: vi.fn(), openOnHost: vi.fn(), openWindow: (u: string) => void window.open(u, '_blank', 'noopener') };
    await openExternal('https://ffmpeg.org/', outside);
    await openExternal('http://ffmpeg.org/', outside);
    expect(open.mock.calls).toEqual([['https://ffmpeg.org/', '_blank', 'noopener']]);
    expect(outside.openOnHost).not.toHaveBeenCalled();
    open.mockRestore();
  });

  it('on Android the device opens the link first, and the host only when the device fails', async () => {
    const openers = (device: () => Promise<unknown>) => ({
      inShell: true, userAgent: 'Mozilla/5.0 (Linux; Android 14)', openOnDevice: vi.fn(device), openOnHost: vi.fn(async () => null), openWindow: vi.fn(),
    });
    const works = openers(async () => null);
    await openExternal('mailto:a@b.example', works);
    expect([works.openOnDevice.mock.calls.length, works.openOnHost.mock.calls.length]).toEqual([1, 0]);
    const fails = openers(async () => Promise.reject(new Error('open_link: no browser')));
    await openExternal('mailto:a@b.example', fails);
    expect([fails.openOnDevice.mock.calls.length, fails.openOnHost.mock.calls.length, fails.openWindow.mock.calls.length]).toEqual([1, 1, 0]);
  });
});
