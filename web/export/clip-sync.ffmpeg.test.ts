// Picture against sound in clips trimmed inside a source frame and played at other speeds, exported
// by the real FFmpeg in every container, in one run and in pieces; and the same movie's length in
// frames either way.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { writeFile } from 'node:fs/promises';
import { newOverlayItem, type Project } from '../model/project';
import { beepAfterFlash, ffmpeg, frameTimes, makeFlashBeep, scratchFolder } from '../tests/ffmpeg-tools';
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
    const exportSettings = container === 'webm' ? settings('webm', { width: 320, height: 180 })
      : settings('yt-1080', { width: 320, height: 180, container });
    const project = movieCase.project();
    const base = request(project, { settings: exportSettings, encoders: ['libx264', 'libvpx-vp9'] });
    const out = at(`${tag}.${exportSettings.container}`);
    if (pieced) {
      const plan = segmentedExport({ ...base, out, maxClips: 1, cores: 4, partPath: (part) => at(`${tag}.part-x${part}.${container}`),
        workPath: (part) => at(`${tag}-${part}`) });
      expect(plan!.pieces).toHaveLength(3);
      for (const step of [...plan!.pieces, plan!.sound]) await writeFile(step.graphPath, step.graph);
      await Promise.all([...plan!.pieces, plan!.sound].map((step) => ffmpeg(step.args)));
      await writeFile(plan!.join.listPath, plan!.join.list);
      await ffmpeg(plan!.join.args);
    } else {
      const graph = buildExportGraph({ ...base, out, graphPath: at(`${tag}.txt`) });
      await writeFile(at(`${tag}.txt`), graph.graph);
      await ffmpeg(graph.args);
    }
    const offsets = firstOfEach(await beepAfterFlash(out));
    expect(offsets.map((o) => o.flash.toFixed(3)), 'one flash for each beep').toHaveLength(movieCase.flashes);
    console.log(`${name}: beep after flash ${offsets.map((o) => o.late).join(', ')} ms`);
    const apart = offsets.filter((o) => o.late === null || Math.abs(o.late) > 5);
    expect(apart, 'beeps more than 5 ms away from their flash (ms)').toEqual([]);
    expect(await frameTimes(out)).toHaveLength(frameNumberAt(movieCase.length, fps));
  });
});
