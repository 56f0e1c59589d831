import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { join } from 'node:path';
import { writeFile } from 'node:fs/promises';
import { mediaFromProbe, playlistMessage, unusableFileMessage } from './probe-media';
import { MediaRefused } from './refused';
import { fileExtension, kindFromExtension, mediaExtensions } from './media-kinds';
import { fixtureRecipes, probeReport } from './testing/media-fixtures';
import { scratchFolder } from '../tests/ffmpeg-tools';

describe('mediaFromProbe on ffprobe reports of real files', () => {
  let scratch: Awaited<ReturnType<typeof scratchFolder>>;
  beforeAll(async () => {
    scratch = await scratchFolder();
    await Promise.all(Object.values(fixtureRecipes).map((make) => make(scratch.dir)));
  }, 180_000);
  afterAll(() => scratch?.remove());

  it.each([
    ['phone.mp4', { kind: 'video', width: 1080, height: 1920, rotation: 90, fps: 30, hasAudio: true, duration: 0.5 }],
    ['ntsc.mp4', { kind: 'video', width: 320, height: 240, rotation: 0, fps: 29.97, hasAudio: false }],
    ['song.mp3', { kind: 'audio', width: 0, height: 0, rotation: 0, fps: 30, hasAudio: true }],
    // FFmpeg 5.1 gives still pictures its image demuxer's 25/1; newer versions write 0/0, which
    // reads as 30 (see 'zero denominator' below).
    ['photo.jpg', { kind: 'image', width: 640, height: 480, duration: 0, fps: 25, hasAudio: false }],
    ['picture', { kind: 'image', width: 200, height: 100, duration: 0, fps: 25, hasAudio: false }],
    ['upright.jpg', { kind: 'image', width: 300, height: 400, rotation: 90 }],
    ['beach%20day.jpg', { kind: 'image', width: 160, height: 120 }],
    ...['voice.webm', 'voice.mp4', 'voice.mov', 'voice.mkv', 'voice.3gp'].map((file) =>
      [file, { kind: 'audio', width: 0, height: 0, rotation: 0, hasAudio: true }] as [string, object]),
  ])('%s', async (file, expected) => {
    const path = join(scratch.dir, file);
    const media = mediaFromProbe(await probeReport(path), path);
    expect(media).toMatchObject({ ...expected, path, name: file, status: 'processing' });
    expect(media.id).toMatch(/^media[0-9a-z]{10}$/);
    if (file === 'song.mp3') expect(media.duration).toBeGreaterThan(0.9);
    // The record is plain: no derived fields yet, keys in the record's order. A video keeps how
    // it counts time, which its seek in an export depends on.
    const clock = media.kind !== 'video' ? [] : ['clockStart', 'pictureUnit', ...(media.hasAudio ? ['soundUnit'] : [])];
    expect(Object.keys(media)).toEqual([
      'id', 'path', 'name', 'kind', 'duration', 'width', 'height', 'rotation', 'fps', 'hasAudio', ...clock, 'status',
    ]);
    if (media.kind === 'video') expect(media.pictureUnit).toMatch(/^\d+\/\d+$/);
  });

  it.each([
    ['an HLS playlist without an end tag naming a local piece', 'live.mp4',
      '#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\nphone.mp4\n'],
    ['an ffconcat list repeating one piece 20,000 times', 'loop.mov', `ffconcat version 1.0\n${'file phone.mp4\n'.repeat(20_000)}`],
  ])('refuses %s, whatever its name says', async (_name, file, text) => {
    const path = join(scratch.dir, file);
    await writeFile(path, text);
    const report = await probeReport(path);
    expect(() => mediaFromProbe(report, path)).toThrow(new MediaRefused(playlistMessage(file)));
  });
});

function report(streams: object[], format: object = { duration: '10.0', format_name: 'mov,mp4,m4a,3gp,3g2,mj2' }) {
  return JSON.stringify({ streams, format });
}
const video = (extra: object = {}) => ({ codec_type: 'video', width: 1920, height: 1080, avg_frame_rate: '30/1', ...extra });
const audio = { codec_type: 'audio' };

describe('mediaFromProbe rules', () => {
  it.each([
    ['side data -90 turns a quarter right', [video({ side_data_list: [{ rotation: -90 }] })], { rotation: 90, width: 1080 }],
    ['tag rotate -90', [video({ tags: { rotate: '-90' } })], { rotation: 270, width: 1080 }],
    ['side data -45 rounds half up', [video({ side_data_list: [{ rotation: -45 }] })], { rotation: 90 }],
    ['side data 45', [video({ side_data_list: [{ rotation: 45 }] })], { rotation: 0, width: 1920 }],
    ['side data 180', [video({ side_data_list: [{ side_data_type: 'x' }, { rotation: 180 }] })], { rotation: 180 }],
    ['side data wins over the tag', [video({ side_data_list: [{ rotation: 0 }], tags: { rotate: '90' } })], { rotation: 0 }],
    ['unreadable tag', [video({ tags: { rotate: 'sideways' } })], { rotation: 0 }],
    ['zero denominator', [video({ avg_frame_rate: '0/0' })], { fps: 30 }],
    ['missing rate', [video({ avg_frame_rate: undefined })], { fps: 30 }],
    ['25 fps', [video({ avg_frame_rate: '25/1' })], { fps: 25 }],
    ['cover art is not a picture', [video({ disposition: { attached_pic: 1 } }), audio], { kind: 'audio', width: 0 }],
    ['cover art alone is nothing', [video({ disposition: { attached_pic: 1 } })], null],
    // A video named .mp3 is sound: no picture size, turn or rate in the record.
    ['a video with sound named .mp3', [video({ side_data_list: [{ rotation: -90 }] }), audio],
      { kind: 'audio', width: 0, height: 0, rotation: 0, fps: 30 }, '/v/a.mp3'],
  ])('%s', (_name, streams, expected, path = '/v/a.mp4') => {
    if (expected === null) {
      expect(() => mediaFromProbe(report(streams), path)).toThrow(unusableFileMessage);
    } else {
      expect(mediaFromProbe(report(streams), path)).toMatchObject(expected);
    }
  });

  it.each([
    ['/v/clip.MOV', [video()], undefined, 'video'],
    ['/v/odd', [video()], { duration: '12', format_name: 'png_pipe' }, 'image'],
    ['/v/odd', [video()], { duration: '0.2', format_name: 'matroska,webm' }, 'image'],
    ['/v/odd', [video()], { duration: '0.21', format_name: 'matroska,webm' }, 'video'],
    ['/v/odd', [video({ duration: '3' })], { format_name: 'image2' }, 'image'],
    ['/v/odd', [video({ duration: '3' })], { format_name: 'avi' }, 'video'],
    ['/v/odd', [audio], { duration: 'N/A' }, 'audio'],
    // Sound alone in a video container is sound.
    ['/v/voice.mp4', [audio], undefined, 'audio'],
    ['/v/voice.webm', [audio], undefined, 'audio'],
  ])('%s with %j is %s', (path, streams, format, kind) => {
    expect(mediaFromProbe(report(streams, format), path).kind).toBe(kind);
  });

  it('reads the length from the format, then the picture stream, else 0', () => {
    expect(mediaFromProbe(report([video({ duration: '3.5' })], {}), '/a.mp4').duration).toBe(3.5);
    expect(mediaFromProbe(report([video()], { duration: 'N/A' }), '/a.mp4').duration).toBe(0);
  });

  it.each([
    ['a picture extension without a picture', report([audio]), '/v/a.png'],
    ['a sound extension without sound', report([video()]), '/v/a.wav'],
    ['nothing at all', report([], { format_name: 'tty' }), '/v/readme'],
    ['no streams', JSON.stringify({ format: {} }), '/v/a.mp4'],
    ['no format', JSON.stringify({ streams: [video()] }), '/v/a.mp4'],
  ])('refuses %s', (_name, json, path) => {
    expect(() => mediaFromProbe(json, path)).toThrow(unusableFileMessage);
  });

  it('throws on text that is not JSON', () => {
    expect(() => mediaFromProbe('not json', '/a.mp4')).toThrow();
  });
});

describe('extensions', () => {
  it('has the three tables in their order and sizes', () => {
    expect([mediaExtensions.video.length, mediaExtensions.image.length, mediaExtensions.audio.length]).toEqual([16, 11, 10]);
  });
  it.each([
    ['/a/B.MOV', 'mov', 'video'],
    ['C:\\x.y\\song.Flac', 'flac', 'audio'],
    ['/a/pic.heic', 'heic', 'image'],
    ['/a/README', '/a/readme', undefined],
    ['/a/file.txt', 'txt', undefined],
  ])('%s', (path, extension, kind) => {
    expect(fileExtension(path)).toBe(extension);
    expect(kindFromExtension(path)).toBe(kind);
  });
});
