// Picture against sound in clips trimmed inside a source frame and played at other speeds, exported
// by the real FFmpeg in every container, in one run and in pieces; and the same movie's length in
// frames either way.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { writeFile } from 'node:fs/promises';
import { newOverlayItem, type Project } from '../model/project';
import { beepAfterFlash, ffmpeg, frameTimes, hostProbeReport, makeFlashBeep, scratchFolder } from '../tests/ffmpeg-tools';
import { mediaFromProbe } from '../media/probe-media';
import { buildExportGraph } from './export-graph';
import { frameNumberAt } from './main-pieces';
import { segmentedExport } from './segmented-export';
import { clip, media, movie, request, settings } from './test-projects';

let folder: Awaited<ReturnType<typeof scratchFolder>>;
const at = (name: string) => folder.path(name);
const fps = 30;
// Flashes on even frames, so that a clip at twice the speed, showing every other frame, shows them.
const flashes = media('flashes', 'video', { width: 160, height: 90, duration: 4, hasAudio: true, fps });

beforeAll(async () => {
  folder = await scratchFolder();
  await makeFlashBeep(at('flashes'), 4, [0.4, 2], fps);
});
afterAll(() => folder.remove());

/** The flash clip trimmed 13 ms into its first frame, at half, normal and twice its speed. */
function trimmedAtSpeeds(): Project {
  const source = { ...flashes, path: at('flashes'), work: undefined };
  return movie({
    fps, media: [source],
    main: [0.5, 1, 2].map((speed) => clip(source, { id: `x${speed}`, in: 0.013, out: 3.5, speed })),
  });
}

/** The flash clip trimmed 13 ms into its first frame as a picture over the whole frame, from 0.5 s. */
function trimmedOver(): Project {
  const source = { ...flashes, path: at('flashes'), work: undefined };
  return movie({
    fps, media: [source], width: 1920, height: 1080,
    overlays: [{ ...newOverlayItem(source, 0.5), in: 0.013, duration: 3.487, x: 0.5, y: 0.5, w: 1, fade: 0, opacity: 1, volume: 1 }],
  });
}

/** Runs an export in one run or in pieces of one clip each, into `out`. */
async function exportMovie(project: Project, tag: string, out: string, container: string, pieced: boolean): Promise<void> {
  const exportSettings = container === 'webm' ? settings('webm', { width: 320, height: 180 })
    : settings('yt-1080', { width: 320, height: 180, container });
  const base = request(project, { settings: exportSettings, encoders: ['libx264', 'libvpx-vp9'] });
  if (pieced) {
    const plan = segmentedExport({ ...base, out, maxClips: 1, cores: 4, partPath: (part) => at(`${tag}.part-x${part}.${container}`),
      workPath: (part) => at(`${tag}-${part}`) });
    expect(plan!.pieces).toHaveLength(project.main.length);
    for (const step of [...plan!.pieces, plan!.sound]) await writeFile(step.graphPath, step.graph);
    await Promise.all([...plan!.pieces, plan!.sound].map((step) => ffmpeg(step.args)));
    await writeFile(plan!.join.listPath, plan!.join.list);
    await ffmpeg(plan!.join.args);
  } else {
    const graph = buildExportGraph({ ...base, out, graphPath: at(`${tag}.txt`) });
    await writeFile(at(`${tag}.txt`), graph.graph);
    await ffmpeg(graph.args);
  }
}

/** Each flash's first frame: a slowed clip shows one flash on several frames in a row. */
const firstOfEach = (offsets: { flash: number; late: number | null }[]) =>
  offsets.filter((o, i) => i === 0 || o.flash - offsets[i - 1].flash > 1.5 / fps);

describe('clips trimmed inside a frame and at other speeds', { timeout: 300_000 }, () => {
  // The movie lasts 3.487 / 0.5 + 3.487 + 3.487 / 2 s: 12.2045 s, and its last frame starts within it.
  const atSpeeds = { project: trimmedAtSpeeds, flashes: 6, length: 3.487 * 3.5 };
  it.concurrent.each([
    ['an MP4 in one run', 'mp4', false, atSpeeds],
    ['an MKV in one run', 'mkv', false, atSpeeds],
    ['a MOV in one run', 'mov', false, atSpeeds],
    ['an MP4 in pieces', 'mp4', true, atSpeeds],
    ['an MKV in pieces', 'mkv', true, atSpeeds],
    ['a MOV in pieces', 'mov', true, atSpeeds],
    ['a WebM in pieces', 'webm', true, atSpeeds],
    ['an MP4 of a video over the picture', 'mp4', false, { project: trimmedOver, flashes: 2, length: 3.987 }],
  ])('keep every beep within 5 ms of its flash, with the frames of the movie\'s length, in %s', async (name, container, pieced, movieCase) => {
    const tag = name.replace(/\W+/g, '-');
    const out = at(`${tag}.${container}`);
    await exportMovie(movieCase.project(), tag, out, container, pieced);
    const offsets = firstOfEach(await beepAfterFlash(out));
    expect(offsets.map((o) => o.flash.toFixed(3)), 'one flash for each beep').toHaveLength(movieCase.flashes);
    console.log(`${name}: beep after flash ${offsets.map((o) => o.late).join(', ')} ms`);
    const apart = offsets.filter((o) => o.late === null || Math.abs(o.late) > 5);
    expect(apart, 'beeps more than 5 ms away from their flash (ms)').toEqual([]);
    expect(await frameTimes(out)).toHaveLength(frameNumberAt(movieCase.length, fps));
  });
});

// Sources as cameras and other programs write them, each with the unit its container counts time
// in: a sound in 32 ms (AC3) or 24 ms (MP3) steps in AVI, where a seek rounds to that unit. The
// stretch for other speeds is held to this only on sources of exact sound: on lossy sound it moves
// onsets by up to tens of milliseconds, which is still open (as is Opus in WebM, whose first
// samples after a seek are not where its timestamps put them).
const allSpeeds = [0.5, 1, 2];
const sourceFormats: [string, string, string[], number[]][] = [
  ['MP4', 'mp4', ['-c:v', 'libx264', '-preset', 'ultrafast', '-c:a', 'aac'], [1]],
  ['MKV', 'mkv', ['-c:v', 'ffv1', '-c:a', 'pcm_s16le'], allSpeeds],
  ['MOV', 'mov', ['-c:v', 'libx264', '-preset', 'ultrafast', '-c:a', 'pcm_s16le'], allSpeeds],
  ['AVI with AC3', 'avi', ['-c:v', 'mpeg4', '-q:v', '3', '-c:a', 'ac3'], [1]],
  ['AVI with MP3', 'avi', ['-c:v', 'mpeg4', '-q:v', '3', '-c:a', 'libmp3lame'], [1]],
];
const sourceRates: [string, string][] = [['30', '30'], ['29.97', '30000/1001']];

/**
 * A source of `rate` with flashes on frames 42, 60 and 78, trimmed inside its frame 30 and on its
 * frame 36, at each of `speeds`: every clip shows the same three flashes (even frames, so that
 * twice the speed shows them).
 */
async function trimmedSource(format: string, ending: string, codecs: string[], rate: string, speeds: number[]): Promise<Project> {
  const fps = Number(rate.split('/')[0]) / Number(rate.split('/')[1] ?? 1);
  const path = at(`${format}-${fps}.${ending}`.replace(/\s+/g, '-'));
  await makeFlashBeep(path, 3.6, [42, 60, 78].map((k) => k / fps), rate, codecs);
  const source = { ...mediaFromProbe(await hostProbeReport(path), path), id: 'source', status: 'ready' as const };
  const trims = [30 / fps + 0.013, 36 / fps];
  return movie({
    fps: 30, media: [source],
    main: trims.flatMap((inPoint, t) => speeds.map((speed) => clip(source, { id: `t${t}x${speed}`, in: inPoint, out: inPoint + 2.2, speed }))),
  });
}

describe('trimmed clips from every kind of source', { timeout: 600_000 }, () => {
  // A 29.97 fps flash slowed down lands between two of the movie's frames, up to half a frame
  // from its beep: that source is held to it at its own speed.
  const cases = sourceFormats.flatMap(([format, ending, codecs, speeds]) => sourceRates.map(([rate, exact]) =>
    [`${format} at ${rate} fps`, ending, codecs, exact, rate === '30' ? speeds : [1]] as const));
  it.concurrent.each(cases)('keep the beeps of %s as near their flashes as the source has them, in pieces and in one run', async (name, ending, codecs, rate, speeds) => {
    const project = await trimmedSource(name, ending, codecs, rate, speeds);
    const own = await beepAfterFlash(project.media[0].path);
    expect(own, 'the source shows its three flashes, each with its beep').toHaveLength(3);
    const ownLate = own.reduce((sum, o) => sum + (o.late ?? NaN), 0) / own.length;
    for (const pieced of [false, true]) {
      const tag = `${name}-${pieced ? 'pieces' : 'one'}`.replace(/\W+/g, '-');
      const out = at(`${tag}.mp4`);
      await exportMovie(project, tag, out, 'mp4', pieced);
      const offsets = firstOfEach(await beepAfterFlash(out));
      console.log(`${tag}: source ${ownLate.toFixed(1)} ms; exported ${offsets.map((o) => o.late).join(', ')} ms`);
      expect(offsets, 'three flashes from each clip').toHaveLength(3 * project.main.length);
      const apart = offsets.filter((o) => o.late === null || Math.abs(o.late - ownLate) > 5);
      expect(apart, `${pieced ? 'in pieces' : 'in one run'}: beeps more than 5 ms from where the source has them`).toEqual([]);
    }
  });
});
