// The preparation argument lists, run through the real FFmpeg on fixtures made here.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { promisify } from 'node:util';
import {
  conversionArgs,
  decoderComplained,
  pictureCopyArgs,
  proxyArgs,
  thumbnailTime,
  videoThumbnailArgs,
  waveformArgs,
} from './prepare-args';
import { pictureKind, type PictureKind } from '../export/picture-kind';
import { notALocalFileMessage } from '../export/ffmpeg-input';
import { ffmpeg, scratchFolder } from '../tests/ffmpeg-tools';
import { withExifOrientation } from './testing/media-fixtures';

const run = promisify(execFile);

async function streamOf(path: string, select: 'v' | 'a') {
  const { stdout } = await run('ffprobe', ['-v', 'error', '-select_streams', `${select}:0`, '-show_streams',
    '-show_format', '-print_format', 'json', path]);
  const report = JSON.parse(stdout);
  return { ...report.streams[0], format: report.format };
}

describe('preparation argument lists', () => {
  it('are exactly as specified', () => {
    expect(conversionArgs('/u/a.heic', '/w/m_conv.jpg', 5000)).toEqual(['-i', 'file:/u/a.heic',
      '-vf', "scale='min(5000,iw)':'min(5000,ih)':force_original_aspect_ratio=decrease", '-frames:v', '1', '-q:v', '2', '/w/m_conv.jpg']);
    expect(conversionArgs('/u/a%20b.TIF', '/w/c.jpg', 5000).slice(0, 5)).toEqual(['-f', 'image2', '-pattern_type', 'none', '-i']);
    expect(videoThumbnailArgs('/u/a.mp4', thumbnailTime(0.75), '/w/m_thumb.jpg')).toEqual([
      '-ss', '0.25', '-i', 'file:/u/a.mp4', '-frames:v', '1', '-vf', 'scale=320:320:force_original_aspect_ratio=decrease',
      '-q:v', '4', '/w/m_thumb.jpg',
    ]);
    expect(pictureCopyArgs({
      input: '/u/a%20b.jpg', work: { path: '/w/m_work.jpg', width: 5000, height: 3333 },
      thumb: { path: '/w/m_thumb.jpg', width: 320, height: 213 }, png: false,
    })).toEqual([
      '-f', 'image2', '-pattern_type', 'none', '-i', 'file:/u/a%20b.jpg',
      '-filter_complex', '[0:v]scale=5000:3333:flags=area,split[work][small];[small]scale=320:213:flags=area[thumb]',
      '-map', '[work]', '-frames:v', '1', '-pix_fmt', 'yuvj420p', '-q:v', '2', '/w/m_work.jpg',
      '-map', '[thumb]', '-frames:v', '1', '-pix_fmt', 'yuvj420p', '-q:v', '4', '/w/m_thumb.jpg',
    ]);
    expect(thumbnailTime(0.6)).toBeCloseTo(0.2, 12);
    expect(thumbnailTime(120)).toBe(1);
    expect(proxyArgs('/u/a.mp4', 'libx264', '/w/m_proxy.mp4', 0)).toEqual([
      '-i', 'file:/u/a.mp4', '-vf', 'scale=1280:1280:force_original_aspect_ratio=decrease,scale=trunc(iw/2)*2:trunc(ih/2)*2',
      '-c:v', 'libx264', '-preset', 'ultrafast', '-crf', '24', '-g', '15', '-pix_fmt', 'yuv420p',
      '-c:a', 'aac', '-b:a', '128k', '-ac', '2', '-movflags', '+faststart', '/w/m_proxy.mp4',
    ]);
    const qsv = proxyArgs('/u/a.mp4', 'h264_qsv', '/w/p.mp4', 0);
    expect(qsv.slice(4, 12)).toEqual(['-c:v', 'h264_qsv', '-b:v', '4000k', '-g', '15', '-pix_fmt', 'nv12']);
    // A file's probed length bounds what is read of it.
    expect(proxyArgs('/u/a.mp4', 'libx264', '/w/p.mp4', 12.3).slice(0, 4)).toEqual(['-t', '14', '-i', 'file:/u/a.mp4']);
    expect(waveformArgs('/u/a.mp3', '/w/w.png', 3600).slice(0, 4)).toEqual(['-t', '3601', '-i', 'file:/u/a.mp3']);
    expect(waveformArgs('/u/a.mp3', '/w/m_wave.png', 0)).toEqual([
      '-i', 'file:/u/a.mp3', '-filter_complex', 'aformat=channel_layouts=mono,showwavespic=s=1600x120:colors=white',
      '-frames:v', '1', '/w/m_wave.png',
    ]);
  });

  describe('with the real FFmpeg', () => {
    let scratch: Awaited<ReturnType<typeof scratchFolder>>;
    const file = (name: string) => scratch.path(name);
    beforeAll(async () => {
      scratch = await scratchFolder();
      // An odd-sized, portrait-ish 1083×1927 clip with stereo sound, and a TIFF picture.
      await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=size=1083x1927:rate=30', '-f', 'lavfi', '-i',
        'sine=f=440:d=2,pan=stereo|c0=c0|c1=c0', '-t', '2', '-c:v', 'libx264', '-preset', 'ultrafast',
        '-pix_fmt', 'yuv444p', '-c:a', 'aac', file('tall.mov')]);
      // Named as FFmpeg's picture reader would read a frame-number pattern.
      await ffmpeg(['-f', 'lavfi', '-i', 'testsrc=size=400x300', '-frames:v', '1', '-update', '1', file('scan%20day%d.tif')]);
    }, 60_000);
    afterAll(() => scratch?.remove());

    it('makes a proxy within 1280, even-sized, a key frame every 15 frames, AAC stereo, index first', async () => {
      await ffmpeg(proxyArgs(file('tall.mov'), 'libx264', file('m_proxy.mp4'), 2));
      const video = await streamOf(file('m_proxy.mp4'), 'v');
      expect([video.codec_name, video.pix_fmt]).toEqual(['h264', 'yuv420p']);
      expect(Math.max(video.width, video.height)).toBeLessThanOrEqual(1280);
      expect([video.width % 2, video.height % 2]).toEqual([0, 0]);
      expect(video.height).toBe(1280);
      const { stdout } = await run('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries',
        'packet=flags', '-of', 'csv=p=0', file('m_proxy.mp4')]);
      const keyIndexes = stdout.trim().split('\n').flatMap((flags, i) => (flags.startsWith('K') ? [i] : []));
      expect(keyIndexes.slice(0, 4)).toEqual([0, 15, 30, 45]);
      const sound = await streamOf(file('m_proxy.mp4'), 'a');
      expect([sound.codec_name, sound.channels]).toEqual(['aac', 2]);
      // "+faststart": the index (moov) comes before the media data.
      const bytes = await readFile(file('m_proxy.mp4'));
      expect(bytes.indexOf('moov')).toBeLessThan(bytes.indexOf('mdat'));
    });

    it('makes a thumbnail within 320 × 320 and a 1600 × 120 waveform', async () => {
      await ffmpeg(videoThumbnailArgs(file('tall.mov'), thumbnailTime(2), file('m_thumb.jpg')));
      const thumb = await streamOf(file('m_thumb.jpg'), 'v');
      expect(Math.max(thumb.width, thumb.height)).toBe(320);
      await ffmpeg(waveformArgs(file('tall.mov'), file('m_wave.png'), 2));
      const wave = await streamOf(file('m_wave.png'), 'v');
      expect([wave.codec_name, wave.width, wave.height]).toEqual(['png', 1600, 120]);
    });

    it('refuses every path that is not an absolute local file, so FFmpeg never fetches from the network', async () => {
      const source = await readFile(file('tall.mov'));
      const requests: string[] = [];
      const server = createServer((request, response) => {
        requests.push(request.url ?? '');
        response.end(source);
      });
      await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
      const remote = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
      // An HLS playlist inside a data: URL, naming its pieces on the network.
      const playlist = `#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n${remote}/piece0.ts\n#EXTINF:2,\n${remote}/piece1.ts\n#EXT-X-ENDLIST\n`;
      const builders = [
        (path: string) => conversionArgs(path, file('x_conv.jpg'), 5000),
        (path: string) => videoThumbnailArgs(path, 0, file('x_thumb.jpg')),
        (path: string) => proxyArgs(path, 'libx264', file('x_proxy.mp4'), 2),
        (path: string) => waveformArgs(path, file('x_wave.png'), 2),
        (path: string) => pictureCopyArgs({ input: path, work: { path: file('x_work.png'), width: 8, height: 8 },
          thumb: { path: file('x_thumb.png'), width: 2, height: 2 }, png: true }),
      ];
      try {
        const paths = [`data:application/vnd.apple.mpegurl;base64,${Buffer.from(playlist).toString('base64')}`,
          `${remote}/a.mov`, `concat:${file('tall.mov')}|${file('tall.mov')}`, `subfile:,start,0,end,0,:${file('tall.mov')}`,
          'tall.mov', `${file('tall.mov')}\u0000.png`];
        const outcomes = await Promise.all(paths.flatMap((path) => builders.map(async (build) => {
          let args: string[];
          try {
            args = build(path);
          } catch (error) {
            return (error as Error).message === notALocalFileMessage(path) ? 'refused' : String(error);
          }
          await ffmpeg(args).catch(() => undefined);
          return `ran on ${path.slice(0, 40)}`;
        })));
        expect(requests).toEqual([]);
        expect(outcomes.filter((outcome) => outcome !== 'refused')).toEqual([]);
      } finally {
        server.close();
      }
    }, 180_000);

    it('converts a picture to one JPEG frame, scaled down to the longest side given and never up', async () => {
      for (const [longest, size] of [[5000, [400, 300]], [200, [200, 150]]] as const) {
        await ffmpeg(conversionArgs(file('scan%20day%d.tif'), file('m_conv.jpg'), longest));
        const picture = await streamOf(file('m_conv.jpg'), 'v');
        expect([picture.codec_name, picture.width, picture.height]).toEqual(['mjpeg', ...size]);
      }
    });

    it('finds a JPEG or PNG cut short damaged when copying strictly, and still copies what it holds', async () => {
      await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=1600x1200', '-frames:v', '1', '-q:v', '2', '-update', '1', file('whole.jpg')]);
      await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=800x600', '-frames:v', '1', '-update', '1', file('whole.png')]);
      for (const [whole, cut, share] of [['whole.jpg', 'cut.jpg', 1 / 2], ['whole.png', 'cut.png', 1 / 3]] as const) {
        const bytes = await readFile(file(whole));
        await writeFile(file(cut), bytes.subarray(0, Math.round(bytes.length * share)));
      }
      // As the host runs FFmpeg: at its usual log level, the error output answered when it fails.
      const copy = (name: string, strict: boolean) => run('ffmpeg', ['-hide_banner', '-y', '-nostats', ...pictureCopyArgs({
        input: file(name), work: { path: file('c_work.jpg'), width: 400, height: 300 },
        thumb: { path: file('c_thumb.jpg'), width: 40, height: 30 }, png: false, strict })])
        .then(() => 'copied', (error: { stderr: string }) => (decoderComplained(error.stderr) ? 'damaged' : `failed: ${error.stderr}`));
      expect(await Promise.all(['whole.jpg', 'whole.png', 'cut.jpg', 'cut.png'].map((name) => copy(name, true))))
        .toEqual(['copied', 'copied', 'damaged', 'damaged']);
      // Without the strict check the half JPEG is copied, its lower half a flat colour.
      expect(await copy('cut.jpg', false)).toBe('copied');
      // A whole PNG whose name holds "%" and another kind's ending is read as what its bytes are.
      const misnamed = 'pct 100% png_named.jpg';
      await writeFile(file(misnamed), await readFile(file('whole.png')));
      const kind = pictureKind(await readFile(file(misnamed)));
      expect(kind).toBe('png');
      const copyAs = (k: PictureKind | null) => run('ffmpeg', ['-hide_banner', '-y', '-nostats', ...pictureCopyArgs({
        input: file(misnamed), work: { path: file('m_work.jpg'), width: 400, height: 300 },
        thumb: { path: file('m_thumb.jpg'), width: 40, height: 30 }, png: false, strict: true, kind: k })])
        .then(() => 'copied', (error: { stderr: string }) => (decoderComplained(error.stderr) ? 'damaged' : `failed: ${error.stderr}`));
      expect([await copyAs(kind), await copyAs(null)]).toEqual(['copied', 'damaged']);
      expect(decoderComplained('[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d0] moov atom not found\nConversion failed!')).toBe(false);
    });

    /** The picture's pixels as RGBA bytes, through a filter (`null`: as they are). */
    async function pixels(path: string, filter = 'null'): Promise<Buffer> {
      const { stdout } = await ffmpeg(['-i', path, '-vf', filter, '-f', 'rawvideo', '-pix_fmt', 'rgba', '-']);
      return Buffer.from(stdout, 'latin1');
    }
    const meanDifference = (a: Buffer, b: Buffer) => a.reduce((sum, value, i) => sum + Math.abs(value - b[i]!), 0) / a.length;

    it.each([
      // Stored 160 × 120 and turned a quarter right by its EXIF orientation: upright 120 × 160.
      { name: 'turned.jpg', png: false, work: [120, 160], thumb: [24, 32], format: 'yuvj420p' },
      // Its left half clear, its right half solid red.
      { name: 'half-clear.png', png: true, work: [160, 120], thumb: [32, 24], format: 'rgba' },
    ])('makes $name upright at the sizes given, in one run, keeping what is clear', async ({ name, png, work, thumb, format }) => {
      const upright = file(`upright-${name}`);
      if (name === 'turned.jpg') {
        await ffmpeg(['-f', 'lavfi', '-i', 'testsrc=size=160x120', '-frames:v', '1', file('stored.jpg')]);
        await withExifOrientation(file('stored.jpg'), file(name), 6);
        await ffmpeg(['-i', file('stored.jpg'), '-vf', 'transpose=clock', upright]);
      } else {
        await ffmpeg(['-f', 'lavfi', '-i', 'color=c=black@0:s=80x120,format=rgba', '-f', 'lavfi', '-i', 'color=c=red:s=80x120,format=rgba',
          '-filter_complex', '[0][1]hstack', '-frames:v', '1', file(name)]);
        await ffmpeg(['-i', file(name), upright]);
      }
      const out = (kind: string) => file(`${name}_${kind}.${png ? 'png' : 'jpg'}`);
      await ffmpeg(pictureCopyArgs({
        input: file(name), png,
        work: { path: out('work'), width: work[0]!, height: work[1]! },
        thumb: { path: out('thumb'), width: thumb[0]!, height: thumb[1]! },
      }));
      const made = await Promise.all([out('work'), out('thumb')].map((path) => streamOf(path, 'v')));
      expect(made.map((s) => [s.width, s.height, s.pix_fmt])).toEqual([[...work, format], [...thumb, format]]);
      // The same picture as the upright original: a copy left as stored, stretched, differs by tens of levels.
      const copy = await pixels(out('work'));
      expect(meanDifference(copy, await pixels(upright, `scale=${work[0]}:${work[1]}`))).toBeLessThan(3);
      const [width] = work;
      const alpha = (x: number) => copy[(Math.floor(work[1]! / 2) * width! + x) * 4 + 3];
      expect([alpha(2), alpha(width! - 3)]).toEqual(png ? [0, 255] : [255, 255]);
    });
  });
});
