// Every software encoder's arguments, as built here, encode with the installed FFmpeg.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ffmpeg, ffprobe, scratchFolder, streamOf } from '../tests/ffmpeg-tools';
import { audioEncoderArgs, videoEncoderArgs } from './encoders';

let folder: Awaited<ReturnType<typeof scratchFolder>>;
beforeAll(async () => {
  folder = await scratchFolder();
});
afterAll(() => folder.remove());

const sources = ['-f', 'lavfi', '-i', 'testsrc2=s=192x108:r=25:d=0.6', '-f', 'lavfi', '-i', 'sine=f=440:d=0.6'];

describe('encoder arguments with the real FFmpeg', () => {
  it.each([
    ['h264', 'libx264', 'mp4', 2000, 'h264', 'aac', 'yuv420p'],
    ['hevc', 'libx265', 'mkv', 0, 'hevc', 'aac', 'yuv420p'],
    ['av1', 'libsvtav1', 'mp4', 0, 'av1', 'aac', 'yuv420p'],
    ['av1', 'libsvtav1', 'webm', 1500, 'av1', 'opus', 'yuv420p'],
    ['vp9', 'libvpx-vp9', 'webm', 0, 'vp9', 'opus', 'yuv420p'],
    ['prores', 'prores_ks', 'mov', 0, 'prores', 'pcm_s24le', 'yuv422p10le'],
  ])('%s through %s into %s at %s kbit/s', async (format, encoder, container, kbps, vcodec, acodec, pixFmt) => {
    const out = folder.path(`${encoder}-${kbps}.${container}`);
    await ffmpeg([...sources, ...videoEncoderArgs(format, encoder, kbps, 25), ...audioEncoderArgs(format, container, 0), out]);
    const probe = await ffprobe(out);
    expect(streamOf(probe, 'video')).toMatchObject({ codec_name: vcodec, pix_fmt: pixFmt, width: 192, height: 108 });
    expect(streamOf(probe, 'audio')?.codec_name).toBe(acodec);
  });

  it.each([
    ['mp3', 'mp3', 'mp3'],
    ['wav', 'wav', 'pcm_s16le'],
    ['aac', 'm4a', 'aac'],
  ])('sound-only %s', async (format, container, acodec) => {
    const out = folder.path(`sound.${container}`);
    await ffmpeg(['-f', 'lavfi', '-i', 'sine=d=0.5', '-vn', ...audioEncoderArgs(format, container, 0), out]);
    const probe = await ffprobe(out);
    expect(probe.streams.map((s) => s.codec_name)).toEqual([acodec]);
  });
});
