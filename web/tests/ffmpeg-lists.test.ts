// Every FFmpeg argument list the program's own builders make, for a table of projects that uses
// every look, transition, fit, motion, title animation, preset, format and encoder, and for every
// kind of media preparation and the colour flow. With TESSELON_FFMPEG_LISTS set, the lists (and
// the graph files and join lists they name, with their text) are written there as JSON: the host's
// guard must admit each one (tests/host/ffmpeg_lists_test.cpp).
import { writeFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { looks, motions, textAnimations, transitions, fitModes } from '../model/catalogues';
import { newAudioItem, newOverlayItem, type ClipVisual, type Project } from '../model/project';
import { codecHas, codecs } from '../export/codecs';
import { buildExportGraph } from '../export/export-graph';
import { exportPresets, type ExportSettings } from '../export/presets';
import { segmentedExport } from '../export/segmented-export';
import { clip, media, movie, request, settings, title } from '../export/test-projects';
import { colourFlowArgs } from '../generate/flow';
import type { PictureKind } from '../export/picture-kind';
import { conversionArgs, pictureCopyArgs, proxyArgs, videoThumbnailArgs, waveformArgs } from '../media/prepare-args';
import { proxyEncoder } from '../media/prepare-video';

interface FfmpegList {
  name: string;
  args: string[];
  /** Pictures in motion the host hands this run (pipe:3, pipe:4, …). */
  motion: number;
  /** The text of each graph file and join list the run reads, by its path. */
  files: Record<string, string>;
}

const photo = media('photo', 'image', { width: 4000, height: 3000, work: '/work/photo_work.jpg' });
const portrait = media('portrait', 'image', { width: 1080, height: 1920, work: '/work/portrait_work.png' });
// A name FFmpeg's picture reader would take for a frame-number pattern.
const beach = media('beach', 'image', { path: '/media/beach%20day.png', width: 800, height: 600 });
const camera = media('camera', 'video', { width: 1920, height: 1080, duration: 10, hasAudio: true });
const phone = media('phone', 'video', { width: 1080, height: 1920, duration: 6, rotation: 90, hasAudio: true });
const song = media('song', 'audio', { duration: 40 });
const speech = media('speech', 'audio', { duration: 8 });
const everyMedia = [photo, portrait, beach, camera, phone, song, speech];

/** Every look, fit, motion, turn and transition, over photo and video clips at several speeds. */
function everyPictureSetting(): Project {
  const pictures = [photo, portrait, beach, camera, phone];
  const count = Math.max(looks.length, transitions.length + 1, motions.length, fitModes.length) + 3;
  const main = Array.from({ length: count }, (_, i) => {
    const source = pictures[i % pictures.length];
    const visual: ClipVisual = {
      ...clip(photo).visual, fit: fitModes[i % fitModes.length], motion: motions[i % motions.length], look: looks[i % looks.length].id,
      rotate: [0, 90, 180, 270][i % 4], flipH: i % 3 === 0, flipV: i % 4 === 1, straighten: i % 5 === 1 ? 4.5 : 0,
      zoom: i % 6 === 2 ? 1.6 : 1, panX: -0.5, panY: 1, saturation: i === 7 ? 2.5 : 1, contrast: i === 7 ? 1.8 : 1,
    };
    const transition = i === 0 || i === count - 2 ? null : { kind: transitions[(i - 1) % transitions.length].id, duration: 0.5 };
    const video = source.kind === 'video';
    return clip(source, { id: `m${i}`, out: 2, visual, transition, ...(video ? { in: 1, speed: [1, 2, 0.5][i % 3], volume: i % 2 } : {}) });
  });
  return movie({ fps: 30, background: '#203040', media: everyMedia, main });
}

/** Titles with every animation, pictures over the picture with and without sound, music and voice. */
function everyLayer(): Project {
  return movie({
    fps: 25, media: everyMedia,
    main: [clip(photo, { out: 4 }), clip(camera, { out: 4, transition: { kind: 'fade', duration: 1 } }), clip(phone, { out: 3 })],
    overlays: [
      { ...newOverlayItem(camera, 1), id: 'o1', in: 0.5, duration: 2, volume: 0.8, fade: 0.5 },
      { ...newOverlayItem(portrait, 0), id: 'o2', duration: 5, opacity: 0.5, x: 0.1, w: 0.2 },
      { ...newOverlayItem(beach, 3), id: 'o3', duration: 2 },
    ],
    texts: textAnimations.map((anim, i) => title(`t${i}`, i, 1.2, anim)),
    audio: [
      { ...newAudioItem(song, 0, 'music'), id: 'a1', duration: 30, loop: true, fadeIn: 1, fadeOut: 2 },
      { ...newAudioItem(speech, 1, 'voice'), id: 'a2', duration: 6, fadeIn: 0.5 },
    ],
  });
}

const projects: [string, () => Project][] = [
  ['every picture setting', everyPictureSetting],
  ['every layer', everyLayer],
  ['music and voice neither ducked nor levelled', () => ({ ...everyLayer(), duckMusic: false, normalize: false })],
  ['music and voice ducked, not levelled', () => ({ ...everyLayer(), duckMusic: true, normalize: false })],
  ['silent photos, one wholly under its transitions', () => movie({
    fps: 24, media: everyMedia,
    main: [clip(photo, { out: 3 }), clip(beach, { id: 'm2', out: 1, transition: { kind: 'fade', duration: 0.5 } }),
      clip(portrait, { id: 'm3', out: 3, transition: { kind: 'wipeup', duration: 0.5 } }), clip(photo, { id: 'm4', out: 2 })],
  })],
  ['titles and a picture over the background alone', () => ({ ...everyLayer(), main: [] })],
  ['clips whose media is gone', () => ({ ...everyPictureSetting(), media: [song] })],
];

/** Encoder lists as tools_info might answer: the software encoders, or one maker's graphics card. */
const encoderSets: string[][] = [
  ['libx264', 'libx265', 'libsvtav1', 'libvpx-vp9', 'libmp3lame', 'libopus'],
  ['libopenh264', 'libmp3lame', 'libopus'],
  ...['nvenc', 'qsv', 'amf', 'mf', 'videotoolbox'].map((family) =>
    ['h264', 'hevc', 'av1'].map((format) => `${format}_${family}`).concat('libmp3lame', 'libopus')),
];

const versions = ['ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024', 'ffmpeg version 7.1.1 Copyright (c) 2000-2025'];

/** Each preset with the software encoders under FFmpeg 5.1; every format in each of its
 * containers the same, and with each maker's encoders where a graphics card encodes it, and once
 * under FFmpeg 7. */
function exportRuns(): { exportSettings: ExportSettings; encoders: string[]; ffmpegVersion: string }[] {
  const [software, ...others] = encoderSets;
  const presets = exportPresets.map((p) => ({ exportSettings: settings(p.presetId), encoders: software, ffmpegVersion: versions[0] }));
  // At a rate given and at the automatic one.
  const formats = codecs.flatMap((codec) => codec.containers.flatMap((container) =>
    [0, 6000].map((videoKbps) => settings('yt-1080', { codec: codec.id, container, videoKbps, audioKbps: videoKbps ? 192 : 0, fps: 24 }))));
  return [...presets, ...formats.flatMap((exportSettings) => [
    { exportSettings, encoders: software, ffmpegVersion: versions[0] },
    ...(codecHas(exportSettings.codec, 'hardware') && exportSettings.videoKbps > 0
      ? [...others.map((encoders) => ({ exportSettings, encoders, ffmpegVersion: versions[0] })),
        { exportSettings, encoders: software, ffmpegVersion: versions[1] }]
      : []),
  ])];
}

function exportLists(): FfmpegList[] {
  const lists: FfmpegList[] = [];
  const runs = exportRuns();
  for (const [projectName, makeProject] of projects) {
    const project = makeProject();
    const textPngs = Object.fromEntries(project.texts.map((t) => [t.id, `/work/text_${t.id}.png`]));
    for (const { exportSettings, encoders, ffmpegVersion } of runs) {
      const name = `${projectName}, ${exportSettings.codec} in ${exportSettings.container}, ${encoders[0]}, ${ffmpegVersion.split(' ')[2]}`;
      const base = request(project, { settings: exportSettings, encoders, textPngs, ffmpegVersion, out: `/out/Movie.part-x.${exportSettings.container}` });
      let single;
      try {
        single = buildExportGraph(base);
      } catch (error) {
        // No encoder for this format on such a machine: the export says so and runs nothing.
        if (String(error).includes('encoder is available')) continue;
        throw error;
      }
      lists.push({ name, args: single.args, motion: single.motion.length, files: { [base.graphPath]: single.graph } });
      const pieced = segmentedExport({
        ...base, maxClips: 2, cores: 8, memory: { availableMB: 8000, totalMB: 16000 }, motionSources: true,
        partPath: (part) => `/out/Movie.part-x${part}.${exportSettings.container}`, workPath: (file) => `/work/export_x_${file}`,
      });
      if (!pieced) continue;
      for (const step of [...pieced.pictures, ...pieced.pieces, pieced.sound]) {
        lists.push({ name: `${name}, ${step.kind} ${step.out}`, args: step.args, motion: step.motion?.length ?? 0,
          files: { [step.graphPath]: step.graph } });
      }
      lists.push({ name: `${name}, join`, args: pieced.join.args, motion: 0, files: { [pieced.join.listPath]: pieced.join.list } });
    }
  }
  return lists;
}

function preparationLists(): FfmpegList[] {
  const list = (name: string, args: string[]): FfmpegList => ({ name, args, motion: 0, files: {} });
  const pictures = ['/media/IMG_1.JPG', '/media/beach%20day.png', '/media/scan%d.tif', '/media/odd%.heic', '/media/plain.webp'];
  // What the file's bytes hold, when its header was read: a name with "%" is then read by that kind's reader.
  const kinds: (PictureKind | null)[] = [null, 'png', 'jpeg', 'gif', 'bmp', 'tiff', 'webp'];
  const lists = pictures.flatMap((input) => kinds.flatMap((kind) => [
    list(`conversion of ${input} (${kind})`, conversionArgs(input, '/work/photo_work.jpg', 4096, kind)),
    ...[false, true].flatMap((png) => [false, true].map((strict) => list(`copies of ${input} (${kind}), png ${png}, strict ${strict}`,
      pictureCopyArgs({ input, png, strict, kind, work: { path: `/work/p_work.${png ? 'png' : 'jpg'}`, width: 2048, height: 1536 },
        thumb: { path: '/work/p_thumb.jpg', width: 320, height: 240 } })))),
  ]));
  for (const input of ['/media/clip.mp4', '/media/100% fun.mov']) {
    lists.push(list(`thumbnail of ${input}`, videoThumbnailArgs(input, 1, '/work/c_thumb.jpg')));
    for (const seconds of [0, 12.5]) {
      lists.push(list(`waveform of ${input} (${seconds} s)`, waveformArgs(input, '/work/c_wave.png', seconds)));
      for (const encoders of encoderSets) {
        lists.push(list(`proxy of ${input} (${seconds} s), ${encoders[0]}`, proxyArgs(input, proxyEncoder(encoders), '/work/c_proxy.mp4', seconds)));
      }
    }
  }
  // Seeds enough for every kind of flow and every number of colours.
  const flows = [...encoderSets.map((encoders) => ({ seed: 7, encoders })), ...Array.from({ length: 40 }, (_, seed) => ({ seed, encoders: encoderSets[0] }))];
  for (const { seed, encoders } of flows) {
    lists.push(list(`colour flow ${seed}, ${encoders[0]}`,
      colourFlowArgs(seed, { width: 1920, height: 1080, fps: 30 }, proxyEncoder(encoders), `/work/flow_${seed}_1920x1080_30.mp4`)));
  }
  return lists;
}

describe("the program's own FFmpeg argument lists", () => {
  it('are made for every project, setting, encoder and preparation', () => {
    const lists = [...exportLists(), ...preparationLists()];
    const made = lists.map((list) => list.args.join(' ') + Object.values(list.files).join(' ')).join('\n');
    // The table reaches every transition and every format it is meant to.
    for (const { id } of transitions) expect(made).toContain(`transition=${id}:`);
    for (const encoder of ['libx264', 'libx265', 'libsvtav1', 'libvpx-vp9', 'prores_ks', 'libopenh264', 'h264_nvenc', 'hevc_qsv', 'av1_amf',
      'h264_mf', 'hevc_videotoolbox', 'libmp3lame', 'libopus', 'pcm_s16le', 'pcm_s24le']) {
      expect(made).toContain(` ${encoder} `);
    }
    expect(made).toContain('-/filter_complex');
    expect(lists.some((list) => list.motion > 0)).toBe(true);
    expect(lists.some((list) => list.args.includes('concat'))).toBe(true);
    const target = process.env.TESSELON_FFMPEG_LISTS;
    if (target) writeFileSync(target, JSON.stringify(lists));
  });
});
