// The built arguments and graphs, run by the real FFmpeg on small generated sources, and the
// results checked with ffprobe.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { writeFile } from 'node:fs/promises';
import { newOverlayItem, type ClipVisual, type Project } from '../model/project';
import { readProjectFile } from '../model/project-file';
import { blurFit, looks, transitions, type TransitionKind } from '../model/catalogues';
import { beepAfterFlash, ffmpeg, ffprobe, frameTimes, makeFixture, meanVolume, rgbFrame, scratchFolder, streamOf } from '../tests/ffmpeg-tools';
import { buildExportGraph } from './export-graph';
import type { ExportSettings } from './presets';
import { clip, media, movie, request, settings, title } from './test-projects';
import { flashBeepMovie, flashBeepFixtures, flashesIn } from './flash-beep-movie';

let folder: Awaited<ReturnType<typeof scratchFolder>>;
const at = (name: string) => folder.path(name);

const photo = media('photo', 'image', { path: '/nonexistent', work: '', width: 640, height: 360 });
const portrait = media('portrait', 'image', { width: 360, height: 640 });
const square = media('square', 'image', { width: 400, height: 400 });
const camera = media('camera', 'video', { width: 320, height: 240, duration: 3 });
const song = media('song', 'audio', { duration: 8 });
const speech = media('speech', 'audio', { duration: 2 });
// A name FFmpeg's picture reader would take for a frame-number pattern.
const beach = media('beach%20day.png', 'image', { width: 320, height: 200 });
const all = () => [photo, portrait, square, camera, song, speech, beach].map((m) => ({ ...m, path: at(m.id), work: undefined }));

beforeAll(async () => {
  folder = await scratchFolder();
  const still = ['-frames:v', '1', '-update', '1'];
  await Promise.all([
    makeFixture(at('photo'), ['testsrc2=s=640x360:d=1'], [...still, '-f', 'image2', '-c:v', 'png']),
    makeFixture(at('portrait'), ['testsrc=s=360x640:d=1'], [...still, '-f', 'image2', '-c:v', 'mjpeg']),
    makeFixture(at('square'), ['rgbtestsrc=s=400x400:d=1'], [...still, '-f', 'image2', '-c:v', 'png']),
    makeFixture(at('beach%20day.png'), ['smptebars=s=320x200:d=1'], still),
    // Clear on its left half, opaque red on its right.
    makeFixture(at('clear.png'), ['color=c=red:s=100x100,format=rgba,pad=200:100:100:0:color=black@0'], still),
    makeFixture(at('camera'), ['testsrc2=s=320x240:r=25:d=3', 'sine=f=440:d=3'],
      ['-c:v', 'libx264', '-preset', 'ultrafast', '-c:a', 'aac', '-f', 'mp4']),
    makeFixture(at('song'), ['sine=f=220:d=8'], ['-c:a', 'aac', '-f', 'ipod']),
    makeFixture(at('speech'), ['sine=f=660:d=2'], ['-f', 'wav']),
    ...flashBeepFixtures(at),
    makeFixture(at('title.png'), ['color=c=black@0:s=320x180,format=rgba,drawbox=x=110:y=75:w=100:h=30:color=white:t=fill'],
      still),
  ]);
});
afterAll(() => folder.remove());

const small = (presetId: string, patch: Partial<ExportSettings> = {}) =>
  settings(presetId, { width: 320, height: 180, ...patch });

/** Every look, fit, motion, turn and transition once, over sixteen one-second photo clips. */
function everyPictureSetting(): Project {
  const fits: ClipVisual['fit'][] = ['blur', 'fit', 'fill', 'stretch'];
  const motions: ClipVisual['motion'][] = ['none', 'zoom-in', 'zoom-out', 'pan-left', 'pan-right', 'pan-up', 'pan-down'];
  const pictures = [photo, portrait, square];
  const main = Array.from({ length: 16 }, (_, i) => {
    const visual: ClipVisual = {
      ...clip(photo).visual, fit: fits[i % 4], motion: motions[i % 7], look: looks[i % 12].id,
      rotate: [0, 90, 180, 270][i % 4], flipH: i % 3 === 0, straighten: i % 5 === 1 ? 4.5 : 0,
      zoom: i % 6 === 2 ? 1.6 : 1, panX: -0.5, panY: 1, saturation: i === 7 ? 2.5 : 1, contrast: i === 7 ? 1.8 : 1,
    };
    const transition = i === 0 ? null : { kind: transitions[(i - 1) % transitions.length].id, duration: 0.3 };
    return clip(pictures[i % 3], { id: `m${i}`, out: 1, visual, transition });
  });
  return movie({ fps: 15, media: all(), main });
}

interface Expected {
  duration: number;
  size?: [number, number];
  fps?: string;
  video?: string | null;
  audio?: string | null;
  pixFmt?: string;
  /** Every frame there, at whole steps of the frame rate from 0: none lost, none doubled. */
  frames?: number;
  /** [from, seconds, quietest allowed dB]: the sound there must be at least this loud. */
  audible?: [number, number, number][];
  /** How many white flashes the picture shows, each with its beep starting within 5 ms of it. */
  flashes?: number;
}

/** Cuts and transitions in every order: A | B ~ C | D ~ E | F ~ G, with a video among the photos. */
function cutsAndTransitionsInEveryOrder(): Project {
  const still = { ...clip(photo).visual, fit: 'fill' as const, motion: 'none' as const };
  const blend = (kind: TransitionKind) => ({ kind, duration: 0.4 });
  const order = [null, null, blend('fade'), null, blend('wipeleft'), null, blend('circleopen')];
  const main = order.map((transition, i) => i === 3
    ? clip(camera, { id: `m${i}`, in: 0.5, out: 1.7, transition })
    : clip([photo, square, beach][i % 3], { id: `m${i}`, out: 1, visual: still, transition }));
  return movie({ fps: 15, media: all(), main });
}

const scenarios: [string, () => Project, ExportSettings, Expected][] = [
  ['cuts and transitions in every order, the last clip joined by a transition', cutsAndTransitionsInEveryOrder,
    small('yt-1080'), { duration: 6, size: [320, 180], fps: '15/1', video: 'h264', audio: 'aac', frames: 90 }],
  ['a photo slide show with every transition, look, fit and motion', everyPictureSetting, small('yt-1080'),
    { duration: 11.5, size: [320, 180], fps: '15/1', video: 'h264', audio: 'aac', frames: 173 }],
  ['a video with sound and speed changes', () => movie({
    fps: 25, media: all(),
    main: [
      clip(camera, { speed: 2, out: 3 }),
      clip(camera, { id: 'm2', speed: 0.5, out: 1, transition: { kind: 'wipeleft', duration: 0.5 } }),
      // Runs 0.5 s past the end of its source: the last frame fills the rest.
      clip(camera, { id: 'm3', in: 2.5, out: 3.5 }),
    ],
  }), small('yt-1080'), { duration: 4, size: [320, 180], fps: '25/1', video: 'h264', audio: 'aac', frames: 100,
    audible: [[0.2, 1, -40], [2, 0.8, -40]] }],
  ['picture-in-picture with sound', () => movie({
    fps: 15, media: all(), main: [clip(photo, { out: 4 })],
    overlays: [
      { ...newOverlayItem(camera, 1), in: 0.5, duration: 2, volume: 0.8 },
      { ...newOverlayItem(portrait, 0), id: 'o2', duration: 5, opacity: 0.5, x: 0.1, w: 0.2 },
    ],
  }), small('yt-1080'), { duration: 5, size: [320, 180], video: 'h264', audio: 'aac', audible: [[1.5, 1, -40]] }],
  ['titles with each animation', () => movie({
    fps: 15, media: all(), main: [clip(square, { out: 2 })],
    texts: (['none', 'fade', 'slide-up', 'slide-left', 'slide-right'] as const).map((anim, i) => title(`t${i}`, i, 1.2, anim)),
  }), small('yt-1080'), { duration: 5.2, size: [320, 180], video: 'h264', audio: 'aac' }],
  ['music ducked under a shorter voice-over keeps playing after it', () => movie({
    fps: 15, media: all(), main: [clip(photo, { out: 2 })],
    audio: [
      { id: 'a1', mediaId: 'song', track: 'music', start: 0, in: 0, duration: 6, volume: 0.7, fadeIn: 0, fadeOut: 0, loop: false },
      { id: 'a2', mediaId: 'speech', track: 'voice', start: 0, in: 0, duration: 2, volume: 1, fadeIn: 0, fadeOut: 0, loop: false },
    ],
  }), small('yt-1080'), { duration: 6, video: 'h264', audio: 'aac', audible: [[0.5, 1, -40], [3.5, 2, -40]] }],
  ['an animated GIF with a transition', () => movie({
    fps: 30, media: all(), main: [clip(photo, { out: 2 }), clip(square, { out: 2, transition: { kind: 'circleopen', duration: 1 } })],
  }), settings('gif', { width: 160 }), { duration: 3, size: [160, 90], fps: '15/1', video: 'gif', audio: null }],
  ['an MP3 of a slide show with looping music', () => movie({
    media: all(), main: [clip(photo)],
    audio: [{ id: 'a1', mediaId: 'song', track: 'music', start: 1, in: 0, duration: 12, volume: 0.7, fadeIn: 1, fadeOut: 2, loop: false }],
  }), settings('mp3'), { duration: 13, video: null, audio: 'mp3', audible: [[10, 1, -40]] }],
  ['a clip whose media is gone keeps its time between transitions', () => ({
    ...movie({
      fps: 15, main: [clip(photo, { out: 2 }), clip(square, { out: 2, transition: { kind: 'fade', duration: 0.5 } }),
        clip(portrait, { out: 2, transition: { kind: 'slideup', duration: 0.5 } })],
    }),
    media: all().filter((m) => m.id !== 'square'),
  }), small('yt-1080'), { duration: 5, size: [320, 180], video: 'h264', audio: 'aac' }],
  // Before the reader held numbers to range these reached the graph as "/0" and "1e+300".
  ['a crafted file\'s absurd numbers, as the reader holds them', () => readProjectFile(JSON.stringify(movie({
    fps: 1e300, media: all(),
    main: [clip(camera, { out: 0.5, speed: 5e-324, volume: 1e300, visual: { ...clip(photo).visual, zoom: 1e9, straighten: 1e300 } })],
    overlays: [{ ...newOverlayItem(portrait, 0), duration: 2, w: 1e300, fade: 1e300, opacity: -5 }],
  })), '/work').project, small('yt-1080'), { duration: 2, size: [320, 180], fps: '60/1', video: 'h264', audio: 'aac', audible: [[0.5, 1, -40]] }],
  ['a WAV of a video with sound', () => movie({ media: all(), main: [clip(camera, { out: 3 })] }), settings('wav'),
    { duration: 3, video: null, audio: 'pcm_s16le', audible: [[1, 1, -40]] }],
  ['a ProRes master', () => movie({ fps: 25, media: all(), main: [clip(camera, { out: 2 })] }), small('stream-master'),
    { duration: 2, size: [320, 180], video: 'prores', audio: 'pcm_s24le', pixFmt: 'yuv422p10le' }],
  // A WebM made in one run is left out: FFmpeg 5.1's muxer starts its picture 7 ms late (the Opus
  // encoder's start-up moves every stream), which the pieced export, copying its sound, avoids.
  ...(['mp4', 'mkv', 'mov'] as const).map((container): [string, () => Project, ExportSettings, Expected] => [
    `flashes and beeps in step at the start, middle and end, after a clip between two frames (${container})`,
    // 12.008 s of movie: its last frame starts at 12 s and ends at 12.033 s.
    () => flashBeepMovie(at), small('yt-1080', { container }), { duration: 361 / 30, video: 'h264', audio: 'aac', flashes: flashesIn }]),
  ['a WebM', () => movie({ fps: 24, media: all(), main: [clip(portrait, { out: 2, visual: { ...clip(photo).visual, fit: 'fit' } })] }),
    small('webm'), { duration: 2, size: [320, 180], fps: '24/1', video: 'vp9', audio: 'opus' }],
];

describe.concurrent('exports run by the real FFmpeg', { timeout: 300_000 }, () => {
  it.each(scenarios)('%s', async (name, makeProject, exportSettings, expected) => {
    const stem = name.replace(/\W+/g, '-');
    const project = makeProject();
    const out = at(`${stem}.${exportSettings.container}`);
    const textPngs = Object.fromEntries(project.texts.map((t) => [t.id, at('title.png')]));
    const result = buildExportGraph(request(project, {
      settings: exportSettings, out, graphPath: at(`${stem}.txt`), textPngs, encoders: ['libx264', 'libvpx-vp9'],
    }));
    await writeFile(at(`${stem}.txt`), result.graph);
    await ffmpeg(result.args);

    const probe = await ffprobe(out);
    expect(Number(probe.format.duration)).toBeCloseTo(expected.duration, 1);
    const video = streamOf(probe, 'video');
    const audio = streamOf(probe, 'audio');
    expect(video?.codec_name ?? null).toBe(expected.video);
    expect(audio?.codec_name ?? null).toBe(expected.audio);
    if (expected.size) expect([video?.width, video?.height]).toEqual(expected.size);
    if (expected.fps) expect(video?.r_frame_rate).toBe(expected.fps);
    if (expected.pixFmt) expect(video?.pix_fmt).toBe(expected.pixFmt);
    if (expected.frames !== undefined) {
      const step = 1 / result.fps;
      const times = await frameTimes(out);
      expect(times.length).toBe(expected.frames);
      const stray = times.map((t, k) => [k, t]).filter(([k, t]) => Math.abs(t - k * step) > step / 4);
      expect(stray, 'frames away from their place').toEqual([]);
    }
    if (expected.flashes !== undefined) {
      const offsets = await beepAfterFlash(out);
      expect(offsets).toHaveLength(expected.flashes);
      const apart = offsets.filter((o) => o.late === null || Math.abs(o.late) > 5);
      expect(apart, 'beeps more than 5 ms away from their flash (ms)').toEqual([]);
    }
    for (const [from, seconds, floor] of expected.audible ?? []) {
      expect(await meanVolume(out, from, seconds), `sound at ${from} s`).toBeGreaterThan(floor);
    }
  });
});

describe('a picture with transparency', { timeout: 300_000 }, () => {
  const clear = media('clear', 'image', { width: 200, height: 100 });
  // The preview draws such a picture on the movie's background colour; so must the export. With
  // fit blur, its darkened backdrop shows through instead: there, the darkened background.
  it.each(['blur', 'fit', 'fill', 'stretch'] as const)('shows the background through its clear parts with fit %s', async (fit) => {
    const project = movie({
      fps: 15, background: '#2050a0', media: [{ ...clear, path: at('clear.png') }],
      main: [clip(clear, { out: 1, visual: { ...clip(clear).visual, fit, motion: 'none' } })],
    });
    const out = at(`clear-${fit}.mp4`);
    const result = buildExportGraph(request(project, {
      settings: small('yt-1080'), out, graphPath: at(`clear-${fit}.txt`), textPngs: {}, encoders: ['libx264'],
    }));
    await writeFile(at(`clear-${fit}.txt`), result.graph);
    await ffmpeg(result.args);
    const frame = await rgbFrame(out, 0.5);
    const pixel = (x: number, y: number) => Array.from(frame.subarray((y * 320 + x) * 3, (y * 320 + x) * 3 + 3));
    // Left of the middle lies the picture's clear half in every fit; right of it, its red half.
    const shown = fit === 'blur' ? blurFit.brightness : 1;
    for (const [channel, want] of pixel(60, 90).map((v, c) => [v, [0x20, 0x50, 0xa0][c] * shown])) {
      expect(Math.abs(channel - want), `clear part ${pixel(60, 90)}`).toBeLessThan(12);
    }
    expect(pixel(260, 90)[0]).toBeGreaterThan(200);
  });
});

describe('motion', { timeout: 300_000 }, () => {
  // A 2 s pan across a 180-line frame drifts 0.3 lines a frame: moved in whole pixels, two frames
  // in three would repeat the one before them.
  it.each(['pan-up', 'pan-left', 'zoom-in'] as const)('%s moves in every frame of its clip', async (motion) => {
    const project = movie({ fps: 30, media: all(), main: [clip(photo, { out: 2, visual: { ...clip(photo).visual, fit: 'fill', motion } })] });
    const graphPath = at(`motion-${motion}.txt`);
    const result = buildExportGraph(request(project, { settings: small('yt-1080'), out: at('unused.mp4'), graphPath, textPngs: {} }));
    await writeFile(graphPath, result.graph);
    // The frames as the graph makes them, before the encoder.
    const inputs = result.args.slice(0, result.args.indexOf(graphPath) + 1);
    const { stdout } = await ffmpeg([...inputs, '-map', '[vout]', '-map', '[aout]', '-t', '2', '-f', 'framemd5', '-']);
    const sums = stdout.split('\n').filter((line) => line.startsWith('0,')).map((line) => line.split(',').at(-1)!.trim());
    expect(sums).toHaveLength(60);
    const repeated = sums.flatMap((sum, k) => (k > 0 && sum === sums[k - 1] ? [k] : []));
    expect(repeated, 'frames that repeat the one before them').toEqual([]);
  });
});
