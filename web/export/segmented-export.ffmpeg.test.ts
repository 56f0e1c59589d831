// A movie exported in pieces by the real FFmpeg, compared with the same movie exported in one run.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import { promisify } from 'node:util';
import { newOverlayItem, type Project } from '../model/project';
import { beepAfterFlash, ffmpeg, ffprobe, frameTimes, makeFixture, scratchFolder } from '../tests/ffmpeg-tools';
import { buildExportGraph } from './export-graph';
import { concatList, segmentedExport, type SegmentedExport } from './segmented-export';
import { flashBeepFixtures, flashBeepMovie, flashesIn } from './flash-beep-movie';
import { clip, fade, media, movie, request, settings, title } from './test-projects';

let folder: Awaited<ReturnType<typeof scratchFolder>>;
const at = (name: string) => folder.path(name);

const photo = media('photo', 'image', { width: 640, height: 360 });
const camera = media('camera', 'video', { width: 320, height: 240, duration: 4, hasAudio: true });
const song = media('song', 'audio', { duration: 20 });

beforeAll(async () => {
  folder = await scratchFolder();
  await Promise.all([
    makeFixture(at('photo'), ['testsrc2=s=640x360:d=1'], ['-frames:v', '1', '-update', '1', '-f', 'image2', '-c:v', 'png']),
    // Moving pictures with a frame counter: a frame lost or doubled at a join shows.
    makeFixture(at('camera'), ['testsrc2=s=320x240:r=30:d=4', 'sine=f=440:d=4'],
      ['-c:v', 'libx264', '-preset', 'ultrafast', '-c:a', 'aac', '-f', 'mp4']),
    makeFixture(at('song'), ['sine=f=220:d=20'], ['-c:a', 'aac', '-f', 'ipod']),
    makeFixture(at('title.png'), ['color=c=black@0:s=320x180,format=rgba,drawbox=x=110:y=75:w=100:h=30:color=white:t=fill'],
      ['-frames:v', '1', '-update', '1']),
    ...flashBeepFixtures(at),
  ]);
});
afterAll(() => folder.remove());

/** Cuts, transitions, pans, a picture over the picture, a title and music over eight clips. */
function slideShow(): Project {
  const files = [photo, camera, song].map((m) => ({ ...m, path: at(m.id), work: undefined }));
  const pan = (motion: 'pan-left' | 'zoom-in') => ({ ...clip(photo).visual, motion });
  const main = [
    clip(photo, { id: 'a', out: 1.5, visual: pan('zoom-in') }),
    clip(camera, { id: 'b', out: 2 }),
    clip(photo, { id: 'c', out: 1.5, visual: pan('pan-left'), transition: fade(0.5) }),
    clip(camera, { id: 'd', in: 1, out: 3, transition: fade(0.4) }),
    clip(photo, { id: 'e', out: 1.2 }),
    clip(camera, { id: 'f', out: 1.5, transition: fade(0.3) }),
    clip(photo, { id: 'g', out: 2, visual: pan('zoom-in') }),
    clip(camera, { id: 'h', in: 2, out: 4 }),
  ];
  return movie({
    fps: 30, media: files, main,
    overlays: [{ ...newOverlayItem(files[0], 2.2), duration: 1.5 }],
    texts: [title('t1', 6.5, 2)],
    audio: [{ id: 'music', mediaId: 'song', track: 'music', start: 0, in: 0, duration: 20, volume: 1, fadeIn: 0, fadeOut: 0, loop: false }],
  } as Partial<Project>);
}

/** Where a file's sound ends, from its last packet (WebM gives its streams no duration). */
async function soundEnd(path: string): Promise<number> {
  const { stdout } = await promisify(execFile)('ffprobe', ['-v', 'error', '-select_streams', 'a:0', '-show_entries',
    'packet=pts_time,duration_time', '-of', 'csv=p=0', path]);
  const [pts, duration] = stdout.trim().split('\n').at(-1)!.split(',').map(Number);
  return pts + duration;
}

/** Per-frame PSNR of two files' pictures. */
async function framePsnr(a: string, b: string, stats: string): Promise<number[]> {
  await ffmpeg(['-i', a, '-i', b, '-lavfi', `psnr=stats_file=${stats}`, '-f', 'null', '-']);
  const text = await readFile(stats, 'utf8');
  return text.trim().split('\n').map((line) => {
    const value = /psnr_avg:(\S+)/.exec(line)?.[1] ?? '0';
    return value === 'inf' ? Infinity : Number(value);
  });
}

/** Every step of a segmented export, in the order the export runner keeps. */
async function runPlan({ pictures, pieces, sound, join }: SegmentedExport): Promise<void> {
  for (const step of [...pictures, ...pieces, sound]) await writeFile(step.graphPath, step.graph);
  await Promise.all(pictures.map((step) => ffmpeg(step.args)));
  await Promise.all([...pieces, sound].map((step) => ffmpeg(step.args)));
  await writeFile(join.listPath, join.list);
  await ffmpeg(join.args);
}

describe('a movie exported in pieces', { timeout: 300_000 }, () => {
  // The encodes of a piece and of the whole movie differ a little (key frames fall elsewhere); a
  // frame lost or doubled at a join differs a lot, as the pictures move in every frame.
  it.concurrent.each([
    ['an MP4 of H.264', 'yt-1080', {}, 45],
    ['an MKV of H.264', 'yt-1080', { container: 'mkv' }, 45],
    ['a WebM of VP9', 'webm', {}, 30],
    ['an MP4 of HEVC', 'archive-hevc', {}, 35],
    ['an MP4 of AV1', 'av1-4k', {}, 30],
    ['a MOV of ProRes', 'stream-master', {}, 45],
  ])('%s has the frames, times and sound of the movie exported in one run', async (_name, presetId, patch, floor) => {
    const project = slideShow();
    const exportSettings = settings(presetId, { width: 320, height: 180, ...patch });
    const ext = exportSettings.container;
    // Each case's own files: the cases run side by side.
    const tag = `${presetId}-${ext}`;
    const base = request(project, { settings: exportSettings, encoders: ['libx264', 'libx265', 'libsvtav1', 'libvpx-vp9'],
      textPngs: { t1: at('title.png') } });
    const whole = buildExportGraph({ ...base, out: at(`whole-${tag}.${ext}`), graphPath: at(`whole-${tag}.txt`) });
    await writeFile(at(`whole-${tag}.txt`), whole.graph);
    await ffmpeg(whole.args);

    const plan = segmentedExport({ ...base, out: at(`joined-${tag}.${ext}`), maxClips: 2, cores: 8,
      partPath: (name) => at(`it's-${tag}.part-x${name}.${ext}`), workPath: (name) => at(`work-${tag}-${name}`) });
    expect(plan).not.toBeNull();
    const { pictures, pieces } = plan!;
    expect(pieces.length).toBeGreaterThan(2);
    // Each photo clip is framed once, before the pieces that repeat its frame.
    expect(pictures).toHaveLength(4);
    await runPlan(plan!);

    const step = 1 / whole.fps;
    const [wholeTimes, joinedTimes] = await Promise.all([frameTimes(at(`whole-${tag}.${ext}`)), frameTimes(at(`joined-${tag}.${ext}`))]);
    expect(joinedTimes.length).toBe(wholeTimes.length);
    // At the one-run export's times: whole steps of the frame rate, from where the container
    // starts the picture (Matroska starts it after the AAC encoder's start-up).
    const stray = joinedTimes.map((t, k) => [k, t]).filter(([k, t]) => Math.abs(t - wholeTimes[k]) > step / 4);
    expect(stray, 'frames away from their place').toEqual([]);

    // The frames on both sides of every join show what the one-run export shows.
    const psnr = await framePsnr(at(`whole-${tag}.${ext}`), at(`joined-${tag}.${ext}`), at(`psnr-${tag}.txt`));
    let at0 = 0;
    const joins = pieces.slice(0, -1).map((p) => (at0 += Math.round(p.seconds * whole.fps)));
    for (const frame of joins) {
      for (const k of [frame - 1, frame]) expect(psnr[k], `frame ${k}, beside a join`).toBeGreaterThan(floor);
    }
    const low = psnr.map((v, k) => [k, v]).filter(([, v]) => v < floor - 5);
    expect(low, 'frames unlike the one-run export').toEqual([]);

    const [wholeSound, joinedSound] = await Promise.all([soundEnd(at(`whole-${tag}.${ext}`)), soundEnd(at(`joined-${tag}.${ext}`))]);
    expect(joinedSound).toBeCloseTo(wholeSound, 1);
    expect(Number((await ffprobe(at(`joined-${tag}.${ext}`))).format.duration)).toBeCloseTo(whole.duration, 1);
  });
});

describe('the sound of a movie exported in pieces', { timeout: 300_000 }, () => {
  // The sound is encoded alone and copied into the join: the encoder's start-up must come along,
  // whatever the container, and each clip's sound must start with its first frame.
  it.concurrent.each([
    ['an MP4', 'yt-1080', {}],
    ['an MKV', 'yt-1080', { container: 'mkv' }],
    ['a MOV', 'yt-1080', { container: 'mov' }],
    ['a WebM', 'webm', {}],
  ])('keeps every beep within 5 ms of its flash in %s', async (_name, presetId, patch) => {
    const exportSettings = settings(presetId, { width: 320, height: 180, ...patch });
    const ext = exportSettings.container;
    const out = at(`sync.${ext}`);
    const plan = segmentedExport({ ...request(flashBeepMovie(at), { settings: exportSettings, encoders: ['libx264', 'libvpx-vp9'] }),
      out, maxClips: 1, cores: 8, partPath: (part) => at(`sync-${ext}.part-x${part}.${ext}`), workPath: (part) => at(`sync-${ext}-${part}`) });
    expect(plan!.pieces.length).toBeGreaterThan(2);
    await runPlan(plan!);
    const offsets = await beepAfterFlash(out);
    expect(offsets).toHaveLength(flashesIn);
    const apart = offsets.filter((o) => o.late === null || Math.abs(o.late) > 5);
    expect(apart, 'beeps more than 5 ms away from their flash (ms)').toEqual([]);
  });
});

describe('the list of pieces', () => {
  it('names files whatever their names hold, as FFmpeg reads the list', async () => {
    const names = ["it's", "two '' quotes", 'back\\slash #1', ' lead;semi', 'file ', '%d $HOME'];
    // Each file one frame longer than the one before, so a file read twice or left out changes the count.
    const frames = names.map((_, i) => i + 1);
    const pieces = await Promise.all(names.map((name, i) => makeFixture(at(`${name}.mkv`), [`testsrc2=s=64x48:r=10:d=${frames[i] / 10}`],
      ['-c:v', 'ffv1'])));
    await writeFile(at('list.txt'), concatList(pieces)!);
    await ffmpeg(['-f', 'concat', '-safe', '0', '-i', `file:${at('list.txt')}`, '-c', 'copy', at('joined-list.mkv')]);
    // Every file read, each once.
    expect(await frameTimes(at('joined-list.mkv'))).toHaveLength(frames.reduce((sum, n) => sum + n, 0));
  });
});
