import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import '../../styles.css';
import { createFakeShell } from '../../bridge/testing/fake-shell';
import { newProject, newTextItem, type Project } from '../../model/project';
import { createEditorStore, editorStore } from '../../model/store';
import { onToasts } from '../../model/toasts';

const { loadProject } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// This computer has only the software H.264 encoder: no HEVC, AV1 or VP9.
const info = { ffmpeg: '/usr/bin/ffmpeg', version: 'ffmpeg version 5.1.6', encoders: ['libx264'], cache: '/work', videos: '/home/me/Videos' };
const shell = createFakeShell();
window.__TESSELON__ = shell.bridge;
const { ExportDialog } = await import('./ExportDialog');
const { keptFilesMessage } = await import('./start-export');

/** The paths `exists` answers true for. */
let present: Set<string>;
/** What the native question boxes were asked, and the answer they give. */
let questions: string[];
let answer: boolean;
/** run_ffmpeg calls that wait for the test: resolve finishes the job well. */
let held: { id: string; out: string; finish: () => void; cancel: () => void }[];
let holdRuns: boolean;
/** FFmpeg reports nothing when it starts (a GIF's palette is made first). */
let quietRuns: boolean;
let toasts: string[];
let closed: number;
let root: Root | null;
let host: HTMLElement;

const settle = (ms = 0) => act(() => new Promise<void>((r) => setTimeout(r, ms)));

beforeEach(() => {
  present = new Set();
  questions = [];
  answer = true;
  held = [];
  holdRuns = false;
  quietRuns = false;
  toasts = [];
  closed = 0;
  localStorage.clear();
  shell.calls.length = 0;
  shell.handle('tools_info', () => info);
  // The folders an export may go to are there.
  shell.handle('exists', ({ path }) => present.has(String(path)) || ['/home/me/Videos', '/home/me/Picked'].includes(String(path)));
  shell.handle('remove_work_file', () => null);
  shell.handle('write_text', () => null);
  shell.handle('write_base64', () => null);
  shell.handle('reveal', () => null);
  shell.handle('plugin:dialog|open', () => '/home/me/Picked');
  shell.handle('finish_export', ({ part, out, keep }) => {
    present.delete(String(part));
    if (keep) present.add(String(out));
    return null;
  });
  shell.handle('run_ffmpeg', (args) => {
    const id = String(args.id);
    const argv = args.args as string[];
    const out = argv[argv.length - 1];
    present.add(out);
    if (!quietRuns) shell.emit('job-progress', { id, secs: 1, speed: '1.52x' });
    if (!holdRuns) return null;
    return new Promise((resolve, reject) => {
      held.push({ id, out, finish: () => resolve(null), cancel: () => reject(new Error('Cancelled')) });
    });
  });
  shell.handle('cancel_job', ({ id }) => {
    const run = held.find((h) => h.id === id);
    run?.cancel();
    return Boolean(run);
  });
  window.confirm = ((message: string) => {
    questions.push(message);
    return Promise.resolve(answer);
  }) as unknown as typeof window.confirm;
  onToasts((list) => (toasts = list.map((t) => t.text)));
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  host?.remove();
});

function movie(seconds: number, patch: Partial<Project> = {}): Project {
  return { ...newProject('Trip'), width: 1920, height: 1080, fps: 30, texts: seconds ? [newTextItem(0, 'Hello', {}, seconds)] : [], ...patch };
}

async function open(project: Project = movie(10)) {
  loadProject(project);
  host = document.body.appendChild(document.createElement('div'));
  root = createRoot(host);
  await act(async () => root!.render(<ExportDialog onClose={() => closed++} />));
  await settle(20);
}

const $ = <T extends Element = HTMLElement>(selector: string) => host.querySelector<T>(selector);
const texts = (selector: string) => [...host.querySelectorAll(selector)].map((e) => e.textContent ?? '');
const button = (text: string) => [...host.querySelectorAll('button')].find((b) => b.textContent?.trim() === text) as HTMLButtonElement;
const title = () => $('h2')!.textContent;
const summary = () => texts('[data-testid="export-summary"] > div');
const ticked = () => [...host.querySelectorAll('[data-preset][aria-pressed="true"]')].map((e) => e.getAttribute('data-preset'));
const current = () => $('[data-preset][aria-current]')?.getAttribute('data-preset');
const states = () => texts('[data-testid="job-state"]');
const clocks = () => texts('[data-testid="job-time"]');
const outcome = () => $('[data-testid="export-outcome"]')?.textContent;

async function click(element: Element | null) {
  expect(element).toBeTruthy();
  await act(async () => (element as HTMLElement).click());
  await settle();
}
const clickPreset = (id: string) => click($(`[data-preset="${id}"]`));

/** Types into an input or picks in a list as the user would: the element's own value setter, then its event. */
async function setField(name: string, value: string) {
  const element = $<HTMLInputElement | HTMLSelectElement>(`[name="${name}"]`)!;
  const proto = element instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(element, value);
  await act(async () => element.dispatchEvent(new Event(element instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true })));
}

async function until(check: () => boolean, what: string) {
  for (let i = 0; i < 500 && !check(); i++) await settle(10);
  expect(check(), what).toBe(true);
}

describe('the settings view', () => {
  it('opens with YouTube 4K ticked and shown, saving into the Videos folder', async () => {
    await open();
    expect(title()).toBe('Export your movie');
    expect([ticked(), current()]).toEqual([['yt-4k'], 'yt-4k']);
    expect($('[data-testid="preset-settings"] h3')!.textContent).toBe('YouTube 4K');
    expect(button('📂 /home/me/Videos')).toBeTruthy();
    expect(button('⬇ Export movie').disabled).toBe(false);
    expect(summary()).toEqual(['Picture: 3840×2160', 'Length: 00:10 · about 57 MB', 'Encoder: processor (software)']);
  });

  it.each([
    ['a remembered folder that is there', true, '📂 /films'],
    ['a remembered folder that has gone', false, '📂 /home/me/Videos'],
  ])('%s', async (_, there, shown) => {
    localStorage.setItem('tn.exportFolder', '/films');
    if (there) present.add('/films');
    await open();
    expect(button(shown)).toBeTruthy();
  });

  it('a press of Export while the remembered folder is still being checked waits for the answer, and saves into Videos when it has gone', async () => {
    localStorage.setItem('tn.exportFolder', '/films');
    let answerExists: (there: boolean) => void = () => undefined;
    shell.handle('exists', ({ path }) => (path === '/films' ? new Promise((resolve) => (answerExists = resolve)) : true));
    holdRuns = true;
    await open();
    await click(button('⬇ Export movie'));
    expect(held).toEqual([]);
    answerExists(false);
    await until(() => held.length === 1, 'the run to start once the folder is known');
    expect(held[0].out).toMatch(/^\/home\/me\/Videos\/Trip - YouTube 4K\.part-/);
    held[0].finish();
    await until(() => title() === 'Export finished', 'the run ends');
  });

  it('ticks, shows and unticks presets; a re-ticked preset starts from its catalogue values', async () => {
    await open();
    await clickPreset('yt-1080');
    expect([ticked(), current()]).toEqual([['yt-4k', 'yt-1080'], 'yt-1080']);
    expect(button('⬇ Export 2 files')).toBeTruthy();
    await setField('width', '1280');
    expect($<HTMLInputElement>('[name="width"]')!.value).toBe('1280');
    await clickPreset('yt-1080');
    expect([ticked(), current()]).toEqual([['yt-4k'], 'yt-1080']);
    expect($('[data-testid="preset-settings"]')).toBeNull();
    expect(host.textContent).toContain('Tick YouTube 1080p on the left to include it.');
    await clickPreset('yt-4k');
    expect([ticked(), current()]).toEqual([['yt-4k'], 'yt-4k']);
    await clickPreset('yt-1080');
    expect($<HTMLInputElement>('[name="width"]')!.value).toBe('1920');
    await setField('width', '');
    expect($<HTMLInputElement>('[name="width"]')!.value).toBe('0');
    await clickPreset('yt-1080');
    await clickPreset('yt-4k');
    await clickPreset('yt-4k');
    expect(ticked()).toEqual([]);
    expect(button('⬇ Export movie').disabled).toBe(true);
  });

  it('lists and offers only the formats this computer can write', async () => {
    await open();
    const listed = texts('[data-preset]');
    for (const name of ['YouTube 4K (smaller file, HEVC)', 'Archive 4K HEVC (high quality)', 'AV1 4K (newest, smallest)', 'WebM VP9 (websites)']) {
      expect(listed).not.toContain(name);
    }
    expect(listed).toContain('Master file 4K (ProRes 422 HQ)');
    expect(texts('[name="codec"] option')).toEqual(['H.264 (plays everywhere)', 'ProRes 422 HQ (master)', 'GIF (animation)', 'MP3 audio', 'AAC audio', 'WAV audio']);
    await setField('codec', 'prores');
    expect(texts('[name="container"] option')).toEqual(['.mov']);
    expect($('[name="audioKbps"]')).toBeNull();
    expect(summary()).toContain('Picture: 3840×2160');
    expect(summary().some((line) => line.startsWith('Encoder'))).toBe(false);
  });

  it('warns of a movie too long for Shorts', async () => {
    await open(movie(240));
    await clickPreset('yt-shorts');
    expect(summary()).toContain('⚠ Your movie is longer than this site usually allows (03:00).');
    expect(summary()[0]).toBe("Picture: 1080×1920 · reframed automatically from your movie's shape");
  });

  it('estimates X at 600 s and warns of both its limits', async () => {
    await open(movie(600));
    await clickPreset('x');
    await setField('audioKbps', '192');
    expect(summary()).toEqual([
      'Picture: 1920×1080',
      'Length: 10:00 · about 614 MB',
      'Encoder: processor (software)',
      '⚠ Your movie is longer than this site usually allows (02:20).',
      "⚠ The file may be over the site's 512 MB limit. Lower the picture quality.",
    ]);
  });

  it('shows the bit rate at a 50 fps movie and "automatic" at 0; a square movie is reframed for 4K', async () => {
    await open(movie(10, { fps: 50, width: 1080, height: 1080 }));
    expect(host.textContent).toContain('67.5 Mbps');
    await setField('fps', '0');
    const slider = $<HTMLInputElement>('input[type="range"]')!;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(slider, '0');
    await act(async () => slider.dispatchEvent(new Event('input', { bubbles: true })));
    expect(host.textContent).toContain('automatic');
    expect(summary()[0]).toBe("Picture: 3840×2160 · reframed automatically from your movie's shape");
  });

  it('an empty movie cannot be exported; outside a folder nothing starts', async () => {
    await open(movie(0));
    expect(button('⬇ Export movie').disabled).toBe(true);
    expect(host.textContent).toContain('The timeline is empty. Add something first.');
  });

  it('a folder chosen in the native dialog replaces the shown one', async () => {
    await open();
    await click(button('📂 /home/me/Videos'));
    expect(shell.callsOf('plugin:dialog|open')).toEqual([
      { directory: true, multiple: false, title: 'Choose where to save your video', defaultPath: '/home/me/Videos' },
    ]);
    expect(button('📂 /home/me/Picked')).toBeTruthy();
    expect(localStorage.getItem('tn.exportFolder')).toBeNull();
  });
});

describe('a run', () => {
  it('names the files after movie and preset, runs the jobs one after another, and remembers the folder', async () => {
    holdRuns = true;
    await open(movie(10, { name: ' My/Film ' }));
    await clickPreset('yt-4k');
    await clickPreset('yt-1080');
    await clickPreset('ig-reels');
    await click($('input[type="checkbox"]')!.closest('label')!.querySelector('input'));
    await click(button('⬇ Export 2 files'));
    expect(title()).toBe('Exporting your movie…');
    await until(() => held.length === 1, 'the first job runs');
    expect(held[0].out).toMatch(/^\/home\/me\/Videos\/My_Film - YouTube 1080p\.part-[0-9a-z_]+\.mp4$/);
    expect(states()).toEqual([expect.stringMatching(/^Encoding · 10%( · [\d.]+x speed)?$/), 'Waiting']);
    expect(clocks()).toEqual([expect.stringMatching(/^0:\d\d elapsed$/)]);
    held[0].finish();
    await until(() => held.length === 2, 'the second job runs after the first has ended');
    expect(held[1].out).toMatch(/^\/home\/me\/Videos\/My_Film - Instagram Reels _ Stories\.part-.+\.mp4$/);
    held[1].finish();
    await until(() => title() === 'Export finished', 'the run ends');
    expect(states()).toEqual(['✓ Ready', '✓ Ready']);
    expect(texts('[data-testid="job-card"] .truncate.text-\\[11px\\]')).toEqual([
      '/home/me/Videos/My_Film - YouTube 1080p.mp4 · encoded by processor (software)',
      '/home/me/Videos/My_Film - Instagram Reels _ Stories.mp4 · encoded by processor (software)',
    ]);
    expect(localStorage.getItem('tn.exportFolder')).toBe('/home/me/Videos');
    await click([...host.querySelectorAll('button')].filter((b) => b.textContent === 'Show in folder')[1]);
    expect(shell.callsOf('reveal')).toEqual([{ path: '/home/me/Videos/My_Film - Instagram Reels _ Stories.mp4' }]);
    await click(button('Back'));
    expect([ticked(), current()]).toEqual([['yt-1080', 'ig-reels'], 'ig-reels']);
  });

  it('cancel during the second of three jobs: the first stays ready, the others cancelled; no closing meanwhile', async () => {
    holdRuns = true;
    await open();
    await clickPreset('yt-4k');
    for (const id of ['whatsapp', 'mp3', 'gif']) await clickPreset(id);
    await click(button('⬇ Export 3 files'));
    await until(() => held.length === 1, 'the first job runs');
    held[0].finish();
    await until(() => held.length === 2, 'the second job runs');
    await click(host.querySelector('[aria-label="Close"]'));
    await act(async () => host.querySelector('[role="dialog"]')!.parentElement!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(closed).toBe(0);
    await click(button('Cancel'));
    await until(() => title() === 'Export finished', 'the run ends');
    expect(states()).toEqual(['✓ Ready', 'Cancelled', 'Cancelled']);
    expect(texts('button').filter((t) => t === 'Show in folder')).toHaveLength(1);
    expect(host.textContent).toContain('Nothing was saved under this name; a file already there is unchanged.');
    // Only the finished movie took its name; the cancelled one's temporary file is gone.
    expect([...present].filter((p) => p.startsWith('/home/me/Videos/'))).toEqual(['/home/me/Videos/Trip - WhatsApp _ messaging.mp4']);
    // No upload kit after a cancel, and no word of one.
    expect(shell.callsOf('write_text').filter((c) => String(c.path).startsWith('/home/me/Videos/'))).toEqual([]);
    expect(outcome()).not.toContain('Also saved');
    await click(host.querySelector('[aria-label="Close"]'));
    expect(closed).toBe(1);
  });

  it('a GIF says it makes its palette, and its clock moves while FFmpeg reports nothing', async () => {
    holdRuns = true;
    quietRuns = true;
    await open();
    await clickPreset('yt-4k');
    await clickPreset('gif');
    await click(button('⬇ Export movie'));
    await until(() => held.length === 1, 'the GIF runs');
    const started = clocks();
    expect([states(), started]).toEqual([['Making the colour palette'], [expect.stringMatching(/^0:\d\d elapsed$/)]]);
    await until(() => clocks()[0] !== started[0], 'the clock moves');
    expect(states()).toEqual(['Making the colour palette']);
    // The palette is made: FFmpeg's first report; its speed of a barely begun file is not shown.
    await act(async () => shell.emit('job-progress', { id: held[0].id, secs: 0.01, speed: '' }));
    await settle();
    expect(states()).toEqual(['Encoding · 75%']);
    await act(async () => shell.emit('job-progress', { id: held[0].id, secs: 5, speed: '0.00514x' }));
    await settle();
    expect(states()).toEqual([expect.stringMatching(/^Encoding · 88% · \d(\.\d)?x speed$/)]);
    held[0].finish();
    await until(() => title() === 'Export finished', 'the run ends');
  });

  it.each([
    ['a video', 'yt-1080', 'Also saved next to the video: Trip - description.txt, Trip - thumbnail.jpg. Upload them together with the video.'],
    ['a sound file', 'mp3', 'Also saved next to the sound file: Trip - description.txt, Trip - thumbnail.jpg. Upload them together with the sound file.'],
  ])('after %s, names the kit files that were written', async (_what, preset, line) => {
    await open();
    await clickPreset('yt-4k');
    await clickPreset(preset);
    await click(button('⬇ Export movie'));
    await until(() => title() === 'Export finished', 'the run ends');
    expect(shell.callsOf('write_text').map((c) => c.path).filter((p) => String(p).startsWith('/home/me/Videos/'))).toEqual(['/home/me/Videos/Trip - description.txt']);
    expect($('[data-testid="export-kit"]')!.textContent).toBe(line);
  });

  it('a failed job shows its error lines, and no lines on the kit when nothing is done', async () => {
    await open();
    shell.handle('run_ffmpeg', () => Promise.reject(new Error('line 1\nline 2\nEncoder not found')));
    await click(button('⬇ Export movie'));
    await until(() => title() === 'Export finished', 'the run ends');
    expect(states()).toEqual(['Failed']);
    expect($('pre')!.textContent).toBe('line 1\nline 2\nEncoder not found');
    expect($('[data-testid="export-outcome"]')).toBeNull();
  });

  it('outside the shell or without a folder nothing starts, and a notification says why', async () => {
    const { startExport } = await import('./start-export');
    const { initialChoice } = await import('./preset-choice');
    const store = createEditorStore();
    store.loadProject(movie(10));
    const request = {
      store, ticked: initialChoice().ticked, uploadKit: true, photos: false, mobile: false,
      exists: async () => false, confirm: async () => true, onStart: () => expect.unreachable(), onJobs: () => undefined,
    };
    expect(await startExport({ ...request, inShell: false, folder: '/v' })).toBe(false);
    expect(await startExport({ ...request, inShell: true, folder: '' })).toBe(false);
    expect(toasts).toEqual(['Exporting needs the desktop app.', 'Choose a folder to save into first.']);
    expect(localStorage.getItem('tn.exportFolder')).toBeNull();
  });

  it('asks once, naming them, before replacing files already in the folder; no means no run', async () => {
    present.add('/home/me/Videos/Trip - YouTube 4K.mp4');
    present.add('/home/me/Videos/Trip - thumbnail.jpg');
    answer = false;
    await open();
    await clickPreset('mp3');
    await click(button('⬇ Export 2 files'));
    expect(questions).toEqual([
      'These files are already in the folder and would be replaced:\n\n• Trip - YouTube 4K.mp4\n• Trip - thumbnail.jpg\n\nReplace them?',
    ]);
    expect(shell.callsOf('run_ffmpeg')).toEqual([]);
    expect(title()).toBe('Export your movie');
    expect(button('⬇ Export 2 files').disabled).toBe(false);
    // The user is told why nothing happened.
    expect(toasts.at(-1)).toBe(keptFilesMessage);
    const toldBefore = [...toasts];

    answer = true;
    await click(button('⬇ Export 2 files'));
    await until(() => title() === 'Export finished', 'the run ends');
    expect(questions).toHaveLength(2);
    expect(states()).toEqual(['✓ Ready', '✓ Ready']);
    expect(toasts.filter((text) => !toldBefore.includes(text))).toEqual([]);
  });
});
