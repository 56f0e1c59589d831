import { describe, expect, it } from 'vitest';
import { audioEncoderArgs, isHardwareEncoder, pickEncoder, videoEncoderArgs } from './encoders';
import { filterGraphOption } from './filter-option';

const words = (text: string) => text.split(' ');

describe('pickEncoder', () => {
  const everyH264 = ['h264_amf', 'h264_qsv', 'h264_nvenc', 'libx264', 'h264_mf'];
  it.each([
    ['h264', ['libx264', 'h264_nvenc'], true, 'h264_nvenc'],
    ['h264', ['libx264', 'h264_nvenc'], false, 'libx264'],
    ['h264', everyH264, true, 'h264_nvenc'],
    ['h264', ['h264_mf', 'libopenh264'], true, 'libopenh264'],
    ['hevc', ['hevc_qsv'], false, 'hevc_qsv'],
    ['hevc', ['libx264'], true, null],
    ['av1', ['libx264', 'libx265'], true, null],
    ['prores', ['prores_ks'], true, null],
    ['constructor', ['libx264'], true, null],
    ['vp9', ['libvpx-vp9'], false, 'libvpx-vp9'],
  ])('%s from %j, hardware %s -> %s', (format, available, hardware, expected) => {
    expect(pickEncoder(format, available, hardware)).toBe(expected);
  });

  it('knows the hardware families', () => {
    const names = ['h264_nvenc', 'hevc_qsv', 'av1_amf', 'h264_mf', 'hevc_videotoolbox', 'libx264', 'libsvtav1'];
    expect(names.filter(isHardwareEncoder)).toEqual(names.slice(0, 5));
  });
});

describe('videoEncoderArgs', () => {
  it.each([
    ['h264', 'libx264', 45000, 30,
      '-c:v libx264 -preset medium -profile:v high -b:v 45000k -maxrate 67500k -bufsize 90000k -g 60 -bf 2 -pix_fmt yuv420p'],
    ['h264', 'libx264', 0, 24,
      '-c:v libx264 -preset medium -profile:v high -b:v 0k -maxrate 0k -bufsize 0k -g 48 -bf 2 -pix_fmt yuv420p'],
    ['hevc', 'libx265', 28000, 30,
      '-c:v libx265 -preset medium -b:v 28000k -maxrate 42000k -bufsize 56000k -tag:v hvc1 -pix_fmt yuv420p'],
    ['h264', 'libopenh264', 8000, 15, '-c:v libopenh264 -b:v 8000k -g 30 -pix_fmt yuv420p'],
    ['av1', 'libsvtav1', 20000, 60, '-c:v libsvtav1 -preset 8 -b:v 20000k -g 120 -pix_fmt yuv420p'],
    ['av1', 'libsvtav1', 0, 30, '-c:v libsvtav1 -preset 8 -crf 30 -g 60 -pix_fmt yuv420p'],
    ['vp9', 'libvpx-vp9', 5000, 30,
      '-c:v libvpx-vp9 -b:v 5000k -deadline good -cpu-used 4 -row-mt 1 -pix_fmt yuv420p'],
    ['vp9', 'libvpx-vp9', 0, 30,
      '-c:v libvpx-vp9 -b:v 0 -crf 31 -deadline good -cpu-used 4 -row-mt 1 -pix_fmt yuv420p'],
    ['prores', 'prores_ks', 0, 30, '-c:v prores_ks -profile:v 3 -vendor apl0 -pix_fmt yuv422p10le'],
    ['h264', 'h264_nvenc', 0, 25,
      '-c:v h264_nvenc -preset p5 -rc vbr -profile:v high -b:v 20000k -maxrate 30000k -bufsize 40000k -g 50 -pix_fmt yuv420p'],
    ['hevc', 'hevc_qsv', 28000, 30,
      '-c:v hevc_qsv -preset medium -b:v 28000k -maxrate 42000k -bufsize 56000k -g 60 -tag:v hvc1 -pix_fmt nv12'],
    ['h264', 'h264_amf', 10000, 30,
      '-c:v h264_amf -quality quality -rc vbr_peak -profile:v high -b:v 10000k -maxrate 15000k -bufsize 20000k -g 60 -pix_fmt yuv420p'],
    ['h264', 'h264_mf', 10000, 30,
      '-c:v h264_mf -profile:v 100 -b:v 10000k -maxrate 15000k -bufsize 20000k -g 60 -pix_fmt yuv420p'],
    ['hevc', 'hevc_videotoolbox', 10000, 30,
      '-c:v hevc_videotoolbox -b:v 10000k -maxrate 15000k -bufsize 20000k -g 60 -tag:v hvc1 -pix_fmt yuv420p'],
    ['av1', 'av1_nvenc', 20000, 30,
      '-c:v av1_nvenc -preset p5 -rc vbr -b:v 20000k -maxrate 30000k -bufsize 40000k -g 60 -pix_fmt yuv420p'],
  ])('%s with %s at %s kbit/s, %s fps', (format, encoder, kbps, fps, expected) => {
    expect(videoEncoderArgs(format, encoder, kbps, fps)).toEqual(words(expected));
  });
});

describe('audioEncoderArgs', () => {
  it.each([
    ['wav', 'wav', 320, '-c:a pcm_s16le'],
    ['mp3', 'mp3', 0, '-c:a libmp3lame -b:a 320k'],
    ['mp3', 'mp3', 192, '-c:a libmp3lame -b:a 192k'],
    ['prores', 'mov', 0, '-c:a pcm_s24le'],
    ['av1', 'webm', 0, '-c:a libopus -b:a 160k'],
    ['vp9', 'mkv', 96, '-c:a libopus -b:a 96k'],
    ['av1', 'mp4', 0, '-c:a aac -b:a 320k'],
    ['h264', 'mkv', 384, '-c:a aac -b:a 384k'],
    ['aac', 'm4a', 0, '-c:a aac -b:a 320k'],
  ])('%s in %s at %s kbit/s', (format, container, kbps, expected) => {
    expect(audioEncoderArgs(format, container, kbps)).toEqual(words(expected));
  });
});

describe('filterGraphOption', () => {
  it.each([
    ['ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers', '-filter_complex_script'],
    ['ffmpeg version 6.1.1-3ubuntu5 Copyright', '-filter_complex_script'],
    ['ffmpeg version 7.1.1-essentials_build-www.gyan.dev Copyright', '-/filter_complex'],
    ['ffmpeg version n7.0 Copyright', '-/filter_complex'],
    ['ffmpeg version 10.0 Copyright', '-/filter_complex'],
    ['ffmpeg version N-118000-g1234abcd Copyright', '-filter_complex_script'],
    ['', '-filter_complex_script'],
    [undefined, '-filter_complex_script'],
  ])('%j -> %s', (version, option) => {
    expect(filterGraphOption(version)).toBe(option);
  });
});
