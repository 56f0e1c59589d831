import { describe, expect, it } from 'vitest';
import type { ExportJob } from '../../export/export-job';
import { exportPresets, findPreset } from '../../export/presets';
import { codecs, type Codec, type CodecId } from '../../export/codecs';
import { newProject } from '../../model/project';
import { encoderWords } from './encoder-words';
import { jobFileLine, jobStateText } from './job-texts';
import { openingFolder } from './export-folder';
import {
  codecOffered, fitChoiceToDevice, initialChoice, listedPresetGroups, platformContainers, togglePreset, type Capabilities,
} from './preset-choice';
import { bitrateText, estimatedSizeMB, formatSize, summaryLines } from './summary';
import { newTextItem } from '../../model/project';

const tools = (encoders: string[]) => ({ ffmpeg: '/usr/bin/ffmpeg', version: '5.1', encoders, cache: '/c', videos: '/v' });
const desktop = (encoders: string[] | null): Capabilities => ({
  platform: 'desktop',
  tools: encoders ? tools(encoders) : null,
  caps: { h264: 1920, hevc: 0 },
});
const settings = (presetId: string, patch = {}) => ({ ...findPreset(presetId)!, ...patch });

describe('encoderWords', () => {
  it.each([
    ['h264_nvenc', 'NVIDIA graphics card'],
    ['hevc_qsv', 'Intel graphics'],
    ['av1_amf', 'AMD graphics card'],
    ['h264_mf', 'Windows hardware encoder'],
    ['hevc_videotoolbox', 'Apple hardware encoder'],
    ['h264_mediacodec', "this device's hardware encoder"],
    ['libx264', 'processor (software)'],
    ['libvpx-vp9', 'processor (software)'],
    ['prores_ks', 'processor (software)'],
    [null, ''],
  ])('%s reads %j', (encoder, words) => expect(encoderWords(encoder)).toBe(words));
});

describe('ticking', () => {
  it('ticks fresh, shows a ticked one, unticks only the shown one', () => {
    let choice = initialChoice();
    expect([...choice.ticked.keys()]).toEqual(['yt-4k']);
    choice = togglePreset(choice, 'yt-1080');
    expect([[...choice.ticked.keys()], choice.current]).toEqual([['yt-4k', 'yt-1080'], 'yt-1080']);
    choice = togglePreset(choice, 'yt-4k');
    expect([[...choice.ticked.keys()], choice.current]).toEqual([['yt-4k', 'yt-1080'], 'yt-4k']);
    choice = togglePreset(choice, 'yt-4k');
    expect([[...choice.ticked.keys()], choice.current]).toEqual([['yt-1080'], 'yt-4k']);
    // Edits are the dialog's own copy: the catalogue is never changed.
    choice.ticked.get('yt-1080')!.width = 640;
    expect(findPreset('yt-1080')!.width).toBe(1920);
  });
});

describe('which presets are listed', () => {
  const ids = (caps: Capabilities, ticked = initialChoice().ticked) =>
    listedPresetGroups(caps, ticked, { width: 1920, height: 1080 }).flatMap((g) => g.presets.map((p) => p.presetId));

  it('leaves out formats this computer cannot write, unless ticked; everything before the survey', () => {
    const all = ids(desktop(null));
    expect([...all].sort()).toEqual(exportPresets.map((preset) => preset.presetId).sort());
    const plain = ids(desktop(['libx264']));
    expect(all.filter((id) => !plain.includes(id))).toEqual(['yt-4k-hevc', 'archive-hevc', 'av1-4k', 'webm']);
    expect(ids(desktop(['libx264', 'hevc_nvenc']))).toContain('yt-4k-hevc');
    const ticked = togglePreset(initialChoice(), 'webm').ticked;
    expect(ids(desktop(['libx264']), ticked)).toContain('webm');
  });

  it('groups in catalogue order', () => {
    expect(listedPresetGroups(desktop(null), new Map(), { width: 1, height: 1 }).map((g) => g.name)).toEqual([
      'YouTube', 'Social', 'Streaming & pro', 'Web', 'Audio only',
    ]);
  });

  it.each([
    ['h264', true], ['prores', true], ['gif', true], ['mp3', true], ['wav', true], ['aac', true],
    ['hevc', false], ['av1', false], ['vp9', false],
  ])('with libx264 only, %s offered: %s', (codec, offered) => expect(codecOffered(codec, desktop(['libx264']))).toBe(offered));
});

describe('phones and tablets', () => {
  const android = (h264: number, hevc: number): Capabilities => ({ platform: 'android', tools: null, caps: { h264, hevc } });
  const listed = (caps: Capabilities) =>
    listedPresetGroups(caps, new Map(), { width: 1920, height: 1080 }).flatMap((g) => g.presets.map((p) => p.presetId));

  it('offers the device codecs within the device limits', () => {
    expect(listed(android(1920, 0))).toEqual(['yt-1080', 'yt-shorts', 'ig-reels', 'ig-feed', 'tiktok', 'facebook', 'fb-square', 'x', 'linkedin', 'whatsapp', 'tv-usb']);
    expect(listed(android(3840, 3840))).toContain('yt-4k-hevc');
    expect(codecOffered('hevc', { platform: 'ios', tools: null, caps: { h264: 0, hevc: 0 } })).toBe(true);
    expect(codecOffered('prores', { platform: 'ios', tools: null, caps: { h264: 0, hevc: 0 } })).toBe(false);
    expect([platformContainers('android', ['mp4', 'mov', 'mkv']), platformContainers('ios', ['mp4', 'mov', 'mkv'])]).toEqual([['mp4'], ['mp4', 'mov']]);
  });

  it('a device without 4K H.264 starts from YouTube 1080p', () => {
    const fitted = fitChoiceToDevice(initialChoice(), { h264: 1920, hevc: 0 });
    expect([[...fitted.ticked.keys()], fitted.current]).toEqual([['yt-1080'], 'yt-1080']);
    const own = togglePreset(initialChoice(), 'tiktok');
    const kept = fitChoiceToDevice(own, { h264: 1920, hevc: 0 });
    expect([[...kept.ticked.keys()], kept.current]).toEqual([['yt-4k', 'tiktok'], 'tiktok']);
    expect(fitChoiceToDevice(initialChoice(), { h264: 3840, hevc: 0 }).current).toBe('yt-4k');
  });
});

describe('size estimate', () => {
  const movie = { ...newProject(), width: 3840, height: 2160, fps: 30 };
  it.each([
    ['X at 600 s', settings('x'), 600, 614.4, '614 MB'],
    ['ProRes 4K master of 60 s', settings('stream-master'), 60, 5250, '5.3 GB'],
    ['ProRes below 3000 px', settings('stream-master', { width: 1920, height: 1080 }), 8, 180, '180 MB'],
    ['WAV of 60 s', settings('wav'), 60, 11.52, '12 MB'],
    ['an automatic H.264 rate counts as 8000', settings('yt-1080', { videoKbps: 0 }), 1, 1.048, '1 MB'],
    ['VP9 at its constant quality, by its pixels (0.97 MB written in 10 s)', settings('webm'), 10, 0.978, '1 MB'],
    ['VP9 at its constant quality over 10 minutes', settings('webm'), 600, 58.656, '59 MB'],
    ['a GIF of 37 s, by its pixels (5.6 MB written)', settings('gif'), 37, 5.395, '5 MB'],
    ['a tiny file', settings('mp3'), 0.1, 0.004, '1 MB'],
  ])('%s', (_, s, seconds, mb, shown) => {
    expect(estimatedSizeMB(s, movie, seconds)).toBeCloseTo(mb, 3);
    expect(formatSize(estimatedSizeMB(s, movie, seconds))).toBe(shown);
  });

  it('has a picture rate for every video format whose rate the user does not choose', () => {
    for (const codec of (codecs as readonly Codec[]).filter((c) => c.video && !c.qualityChoice)) {
      expect(codec.kbpsByWidth ?? codec.bitsPerPixel, codec.id).toBeDefined();
      const s = { ...settings('yt-1080'), codec: codec.id as CodecId, container: codec.containers[0], audioKbps: 0 };
      expect(estimatedSizeMB(s, movie, 10), codec.id).toBeGreaterThan(0);
    }
  });

  it('names the encoder, or says there is none for the format', () => {
    const project = { ...movie, texts: [newTextItem(0, 'Hi', {}, 5)] };
    const encoderLine = (s: ReturnType<typeof settings>, encoders: string[] | null, platform: 'desktop' | 'ios' = 'desktop') =>
      summaryLines(s, project, encoders ? tools(encoders) : null, platform).filter((l) => l.text.includes('ncoder'));
    expect(encoderLine(settings('yt-4k-hevc'), ['libx264'])).toEqual([
      { text: 'This computer has no HEVC encoder. Choose H.264.', tone: 'bad' },
    ]);
    expect(encoderLine(settings('yt-4k-hevc'), ['libx264', 'hevc_qsv'])).toEqual([{ text: 'Encoder: Intel graphics', tone: 'plain' }]);
    expect(encoderLine(settings('yt-4k', { hardware: false }), ['h264_nvenc', 'libx264'])).toEqual([{ text: 'Encoder: processor (software)', tone: 'plain' }]);
    expect(encoderLine(settings('yt-4k-hevc'), null)).toEqual([]);
    expect(encoderLine(settings('gif'), ['libx264'])).toEqual([]);
    expect(encoderLine(settings('mp3'), ['libx264'])).toEqual([]);
  });

  it('bit rate text: half as much again above 40 fps, "automatic" at 0', () => {
    const fifty = { ...movie, fps: 50 };
    expect(bitrateText(settings('yt-4k'), fifty)).toBe('67.5 Mbps');
    expect(bitrateText(settings('yt-4k'), movie)).toBe('45.0 Mbps');
    expect(bitrateText(settings('yt-4k', { videoKbps: 0 }), fifty)).toBe('automatic');
  });
});

describe('the folder the dialog opens with', () => {
  const there = (paths: string[]) => async (path: string) => paths.includes(path);
  it.each([
    ['nothing remembered', '', [], false, '/home/me/Videos'],
    ['a remembered folder that is there', '/films', ['/films'], false, '/films'],
    ['a remembered folder that has gone', '/media/usb/films', [], false, '/home/me/Videos'],
    ['phones always save into Videos', '/films', ['/films'], true, '/home/me/Videos'],
  ])('%s', async (_, stored, present, mobile, folder) => {
    expect(await openingFolder({ stored, videos: '/home/me/Videos', mobile, exists: there(present) })).toBe(folder);
  });
  it('keeps the remembered folder when the check itself fails', async () => {
    expect(await openingFolder({ stored: '/films', videos: '/v', mobile: false, exists: () => Promise.reject(new Error('x')) })).toBe('/films');
  });
});

describe('progress card texts', () => {
  const job = (patch: Partial<ExportJob>): ExportJob => ({
    settings: settings('yt-1080'), label: 'YouTube 1080p', file: '/v/Trip - YouTube 1080p.mp4', state: 'rendering', progress: 0, speed: '', ...patch,
  });
  it.each([
    [{ state: 'waiting' }, 'Waiting'],
    [{ progress: 0.999, speed: 'N/A' }, '100%'],
    [{ progress: 0.42, speed: '1.52x' }, '42% · 1.5x speed'],
    [{ state: 'done', progress: 1 }, '✓ Ready'],
    [{ state: 'cancelled' }, 'Cancelled'],
    [{ state: 'failed' }, 'Failed'],
  ] as const)('%j reads %j', (patch, text) => expect(jobStateText(job(patch))).toBe(text));

  it.each([
    [null, 'desktop', '/v/Trip - YouTube 1080p.mp4'],
    ['prores_ks', 'desktop', '/v/Trip - YouTube 1080p.mp4 · encoded by processor (software)'],
    ['h264_nvenc', 'desktop', '/v/Trip - YouTube 1080p.mp4 · encoded by NVIDIA graphics card'],
    ['h264_mediacodec', 'android', 'Movies › Tesselon › Trip - YouTube 1080p.mp4 · encoded by this device\'s hardware encoder'],
  ] as const)('encoder %s on %s', (encoder, platform, line) => expect(jobFileLine(job({ encoder }), platform)).toBe(line));
});
