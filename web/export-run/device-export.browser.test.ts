import { beforeEach, describe, expect, inject, it } from 'vitest';
import { newAudioItem, newMainClip, newOverlayItem, newProject, newTextItem, type Media, type Project } from '../model/project';
import { findPreset, type ExportSettings } from '../export/presets';
import { createFakeShell, type FakeShell } from '../bridge/testing/fake-shell';

let shell: FakeShell = createFakeShell();
window.__TESSELON__ = shell.bridge;
const { exportOnDevice } = await import('./device-export');

const plugin = (command: string) => `plugin:tnexport|${command}`;

function pictureMedia(id: string, colour: string, width = 32, height = 18): Media {
  const c = document.createElement('canvas');
  c.width = width;
  c.height = height;
  const ctx = c.getContext('2d')!;
  ctx.fillStyle = colour;
  ctx.fillRect(0, 0, width, height);
  return {
    id, path: c.toDataURL('image/png'), name: `${id}.png`, kind: 'image', duration: 0, width, height,
    rotation: 0, fps: 30, hasAudio: false, status: 'ready',
  };
}

const song: Media = {
  id: 'song', path: '/music/song.m4a', name: 'song.m4a', kind: 'audio', duration: 60, width: 0, height: 0,
  rotation: 0, fps: 0, hasAudio: true, status: 'ready',
};

const small = (patch: Partial<ExportSettings> = {}): ExportSettings => ({ ...findPreset('yt-1080')!, width: 64, height: 36, ...patch });

/** A movie of only a title: no pictures to load, no sound. */
const titleOnly = (seconds: number): Project => ({ ...newProject(), width: 1920, height: 1080, texts: [newTextItem(0, 'Hi', {}, seconds)] });

interface Recorded {
  progress: [number, string][];
  framesInFlight: number;
  mostInFlight: number;
}

/** The device plugin as a test double: answers every command, frames after a short delay. */
function fakeDevice(overrides: Record<string, (args: Record<string, unknown>) => unknown> = {}): Recorded {
  const recorded: Recorded = { progress: [], framesInFlight: 0, mostInFlight: 0 };
  const answers: Record<string, (args: Record<string, unknown>) => unknown> = {
    video_begin: () => null,
    video_frame: async () => {
      recorded.framesInFlight++;
      recorded.mostInFlight = Math.max(recorded.mostInFlight, recorded.framesInFlight);
      await new Promise((r) => setTimeout(r, 0));
      recorded.framesInFlight--;
      return null;
    },
    video_end: () => null,
    video_cancel: () => null,
    audio_mix: () => ({ audio: true }),
    mux: () => null,
    remove: () => null,
    ...overrides,
  };
  for (const [command, answer] of Object.entries(answers)) shell.handle(plugin(command), answer);
  return recorded;
}

const commandsSent = () => shell.calls.map((c) => c.command.replace('plugin:tnexport|', ''));

function run(project: Project, settings: ExportSettings, recorded: Recorded, cancelled = () => false, platform: 'android' | 'ios' = 'android') {
  return exportOnDevice(
    { project, settings, out: '/out/movie.mp4', cache: '/cache', cancelled, onProgress: (f, s) => recorded.progress.push([f, s]) },
    platform,
  );
}

beforeEach(() => {
  shell = createFakeShell();
  window.__TESSELON__ = shell.bridge;
});

describe('exportOnDevice', () => {
  it('sends 300 frames for 10 s at 30 fps, one at a time, reporting every fifth frame', async () => {
    const recorded = fakeDevice();
    await run(titleOnly(10), small({ fps: 30 }), recorded);

    const frames = shell.callsOf(plugin('video_frame'));
    expect(frames.map((f) => f.index)).toEqual(Array.from({ length: 300 }, (_, i) => i));
    expect(recorded.mostInFlight).toBe(1);
    expect(String(frames[0].data).startsWith('/9j/')).toBe(true); // a JPEG, without the data-URL prefix

    const [begin] = shell.callsOf(plugin('video_begin'));
    expect(begin).toMatchObject({ width: 64, height: 36, fps: 30, kbps: 10000, codec: 'h264', container: 'mp4' });
    expect(String(begin.path)).toMatch(/^\/cache\/picture_[0-9a-z]+\.mp4$/);

    const fractions = recorded.progress.map(([f]) => f);
    expect(fractions.slice(0, 60)).toEqual(Array.from({ length: 60 }, (_, i) => (0.92 * (i * 5 + 1)) / 300));
    expect(Math.max(...fractions.slice(0, 60))).toBeLessThanOrEqual(0.92);
    expect(recorded.progress.slice(60)).toEqual([[0.94, ''], [0.97, '']]);

    // No sound at all: no mix, and the pictures are muxed alone, then removed.
    expect(commandsSent().filter((c) => c !== 'video_frame')).toEqual(['video_begin', 'video_end', 'mux', 'remove']);
    expect(shell.callsOf(plugin('mux'))).toEqual([
      { video: begin.path, audio: null, out: '/out/movie.mp4', container: 'mp4', title: 'My movie' },
    ]);
    expect(shell.callsOf(plugin('remove'))).toEqual([{ path: begin.path }]);
  });

  it('sends one frame for a movie of 0.01 s', async () => {
    const recorded = fakeDevice();
    await run(titleOnly(0.01), small(), recorded);
    expect(shell.callsOf(plugin('video_frame')).map((f) => f.index)).toEqual([0]);
  });

  it('mixes the sound plan and muxes the mixed sound, then removes both temporary files', async () => {
    const recorded = fakeDevice();
    const project = { ...titleOnly(2), media: [song], audio: [{ ...newAudioItem(song, 0, 'music'), duration: 2 }] };
    await run(project, small({ fps: 5, container: 'mov' }), recorded, () => false, 'ios');
    const [mix] = shell.callsOf(plugin('audio_mix'));
    expect(mix).toMatchObject({ duration: 2, segments: [{ path: song.path, srcStart: 0, srcDur: 2, at: 0, speed: 1 }] });
    expect(String(mix.out)).toMatch(/^\/cache\/sound_[0-9a-z]+\.m4a$/);
    const [begin] = shell.callsOf(plugin('video_begin'));
    expect(String(begin.path)).toMatch(/\.mov$/);
    expect(shell.callsOf(plugin('mux'))).toEqual([
      { video: begin.path, audio: mix.out, out: '/out/movie.mp4', container: 'mov', title: 'My movie' },
    ]);
    expect(shell.callsOf(plugin('remove'))).toEqual([{ path: begin.path }, { path: mix.out }]);
  });

  it('refuses VP9 at once, before the encoder is opened', async () => {
    const recorded = fakeDevice();
    await expect(run(titleOnly(2), small({ codec: 'vp9', container: 'webm' }), recorded, () => false, 'ios')).rejects.toThrow(
      'On iPad and iPhone Tesselon exports H.264 or HEVC video.',
    );
    await expect(run(titleOnly(2), small({ codec: 'vp9', container: 'webm' }), recorded)).rejects.toThrow(
      'On this device Tesselon exports H.264 or HEVC video.',
    );
    expect(shell.calls).toEqual([]);
  });

  it('on a cancel between frames drops the encoder and removes the picture file', async () => {
    const recorded = fakeDevice();
    let checks = 0;
    await expect(run(titleOnly(2), small({ fps: 10 }), recorded, () => ++checks > 3)).rejects.toThrow(/^Cancelled$/);
    const [begin] = shell.callsOf(plugin('video_begin'));
    expect(commandsSent()).toEqual(['video_begin', 'video_frame', 'video_frame', 'video_frame', 'video_cancel', 'remove']);
    expect(shell.callsOf(plugin('remove'))).toEqual([{ path: begin.path }]);
  });

  it('passes an encoder failure on in the plugin error form, after cleaning up', async () => {
    const recorded = fakeDevice({
      video_frame: ({ index }) => {
        if (index === 2) throw 'encoder stopped';
        return null;
      },
      video_cancel: () => {
        throw 'nothing to cancel';
      },
    });
    await expect(run(titleOnly(2), small({ fps: 10 }), recorded)).rejects.toThrow(/^video_frame: encoder stopped$/);
    expect(commandsSent().slice(-2)).toEqual(['video_cancel', 'remove']);
    expect(shell.callsOf(plugin('mux'))).toEqual([]);
  });

  it('draws each frame from the pictures on screen at that time', async () => {
    const recorded = fakeDevice();
    const red = pictureMedia('red', '#ff0000');
    const blue = pictureMedia('blue', '#0000ff');
    const clip = (media: Media) => ({ ...newMainClip(media, 1), visual: { ...newMainClip(media).visual, motion: 'none' as const, fit: 'fill' as const } });
    const project: Project = { ...newProject(), width: 64, height: 36, media: [red, blue], main: [clip(red), clip(blue)] };
    await run(project, small({ fps: 2 }), recorded);
    const frames = shell.callsOf(plugin('video_frame'));
    expect(frames).toHaveLength(4);
    const centres = await Promise.all(frames.map((f) => centrePixel(String(f.data))));
    expect(centres.map(colourName)).toEqual(['red', 'red', 'blue', 'blue']);
  });

  it('seeks each clip and overlay video to its own source time', async () => {
    const recorded = fakeDevice();
    const video: Media = {
      id: 'rb', path: inject('redThenBlueVideo'), name: 'rb.webm', kind: 'video', duration: 2, width: 64, height: 48,
      rotation: 0, fps: 10, hasAudio: false, status: 'ready',
    };
    // The clip starts 1.2 s into the video (blue); the overlay plays it from its start (red).
    const clip = { ...newMainClip(video), in: 1.2, out: 2, visual: { ...newMainClip(video).visual, fit: 'fill' as const } };
    const overlay = { ...newOverlayItem(video, 0), duration: 0.5, x: 0.25, y: 0.25, w: 0.5, fade: 0 };
    const project: Project = { ...newProject(), width: 64, height: 48, media: [video], main: [clip], overlays: [overlay] };
    await run(project, small({ width: 64, height: 48, fps: 2 }), recorded);
    const [first] = shell.callsOf(plugin('video_frame'));
    const picture = await decode(String(first.data));
    expect(colourName(pixelOf(picture, 48, 36))).toBe('blue'); // the clip, outside the overlay
    expect(colourName(pixelOf(picture, 16, 12))).toBe('red'); // the overlay's centre
  });
});

async function decode(base64: string): Promise<CanvasRenderingContext2D> {
  const img = new Image();
  img.src = `data:image/jpeg;base64,${base64}`;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.naturalWidth;
  c.height = img.naturalHeight;
  const ctx = c.getContext('2d', { willReadFrequently: true })!;
  ctx.drawImage(img, 0, 0);
  return ctx;
}

function pixelOf(ctx: CanvasRenderingContext2D, x: number, y: number): number[] {
  return [...ctx.getImageData(x, y, 1, 1).data];
}

async function centrePixel(base64: string): Promise<number[]> {
  const ctx = await decode(base64);
  return pixelOf(ctx, ctx.canvas.width / 2, ctx.canvas.height / 2);
}

function colourName([r, g, b]: number[]): string {
  if (r > 200 && g < 60 && b < 60) return 'red';
  if (b > 200 && r < 60 && g < 60) return 'blue';
  return `rgb(${r},${g},${b})`;
}
