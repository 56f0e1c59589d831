import { describe, expect, it } from 'vitest';
import { withEncoderThreads } from './export-graph';
import { concatList, runOrder, segmentedExport } from './segmented-export';
import { clip, fade, media, movie, request, settings } from './test-projects';

const photo = media('photo', 'image', { width: 4000, height: 3000 });
const camera = media('camera', 'video', { width: 1920, height: 1080, duration: 10 });

/** Photos joined by transitions, so that a piece's edge falls where a photo shows in two pieces. */
function plan(presetId = 'yt-1080', folder = '/out', motionSources = false) {
  const main = [
    clip(photo, { id: 'a', out: 3 }),
    clip(photo, { id: 'b', out: 3, transition: fade(1) }),
    clip(camera, { id: 'c', out: 3 }),
    clip(photo, { id: 'd', out: 3, transition: fade(1) }),
    clip(photo, { id: 'e', out: 3, transition: fade(1) }),
  ].map((c) => (c.id === 'c' ? { ...c, visual: { ...c.visual, motion: 'pan-left' as const } } : c));
  const project = movie({ media: [photo, camera], main });
  return segmentedExport({ ...request(project, { settings: settings(presetId) }), maxClips: 2, cores: 8, motionSources,
    partPath: (name) => `${folder}/movie.part-x${name}.mp4`, workPath: (name) => `/work/${name}` })!;
}

describe('the list of pieces', () => {
  it('quotes every path; a folder whose name holds a line break is exported in one run', () => {
    expect(concatList(["/o/it's", '/o/a\\b #1'])).toBe("file 'file:/o/it'\\''s'\nfile 'file:/o/a\\b #1'\n");
    expect(plan('yt-1080', "/out/it's").join.list).toMatch(/^file 'file:\/out\/it'\\''s\/movie\.part-xs0\.mp4'\n/);
    for (const folder of ['/out/a\nfile /etc/passwd', '/out/a\r']) {
      expect(concatList([`${folder}/x.mp4`])).toBeNull();
      expect(plan('yt-1080', folder)).toBeNull();
    }
  });
});

describe('the runs of a segmented export', () => {
  it('frames each photo once, and its pieces repeat the framed frame', () => {
    const { pictures, pieces } = plan();
    expect(pictures.map((p) => p.out)).toEqual(['a', 'b', 'd', 'e'].map((_, i) => `/out/movie.part-xp${[0, 1, 3, 4][i]}.mp4`));
    // Each photo is read from its file only by its own framing run.
    for (const picture of pictures) expect(picture.args).toContain('file:/media/photo');
    expect(pictures[0].graph).toContain('avgblur');
    const needs = pieces.flatMap((p) => p.needs);
    expect(needs.length, 'a photo under a transition at an edge shows in two pieces').toBeGreaterThan(pictures.length);
    for (const piece of pieces) {
      expect(piece.args).not.toContain('file:/media/photo');
      expect(piece.args.filter((a) => a === 'rawvideo')).toHaveLength(piece.needs.length);
    }
  });

  it('moves each photo only from the first frame its piece shows', () => {
    // The third piece opens on photo d just after the transition into it, shown in the piece before.
    const { graph } = plan().pieces[2];
    const chainOf = (label: string) => graph.split(';').map((c) => c.trim()).find((c) => c.endsWith(`[${label}]`) && c.includes('loop='))!;
    expect(chainOf('v3')).toMatch(/^\[0:v\]loop=loop=59:.*\(on-1\+30\)\/90/);
    expect(chainOf('v4')).toMatch(/^\[1:v\]loop=loop=89:.*\(on-1\)\/90/);
    expect(graph).toContain('[v3s0]trim=start_frame=0:end_frame=30,');
  });

  it('with the host moving the photos, reads each moving photo from its pipe, only the frames its piece shows', () => {
    const { pieces } = plan('yt-1080', '/out', true);
    const still = (n: number) => ({ still: `/out/movie.part-xp${n}.mp4`, width: 1920, height: 1080, kind: 'zoom-in', amount: 0.12 });
    expect(pieces.map((p) => p.motion)).toEqual([
      [{ ...still(0), firstFrame: 0, frames: 90, clipFrames: 90 }, { ...still(1), firstFrame: 0, frames: 90, clipFrames: 90 }],
      // The second piece shows only the first 30 frames of photo d, under the transition into it.
      [{ ...still(3), firstFrame: 0, frames: 30, clipFrames: 90 }],
      [{ ...still(3), firstFrame: 30, frames: 60, clipFrames: 90 }, { ...still(4), firstFrame: 0, frames: 90, clipFrames: 90 }],
    ]);
    const [, second, third] = pieces;
    expect(third.args.filter((a) => a.startsWith('pipe:'))).toEqual(['pipe:3', 'pipe:4']);
    expect(third.graph).toMatch(/^\[0:v\]tpad=stop_mode=clone:stop_duration=2,trim=duration=2,setpts=PTS-STARTPTS,fps=30\[v3\];/);
    expect(third.graph).not.toContain('perspective');
    // The video keeps FFmpeg's motion filter.
    expect(second.graph.match(/perspective=/g)).toHaveLength(1);
    expect(second.graph).toContain("x0='(W-W/1.12)*min(1,(on-1)/90)'");
  });

  it('gives a piece\'s encoder the threads the schedule starts it with, and nothing else of its run', () => {
    // cores: 8 gives each piece two encoder threads.
    const piece = plan().pieces[0];
    const at = piece.args.indexOf('-threads');
    expect(piece.args.slice(at, at + 3)).toEqual(['-threads', '2', '-c:v']);
    const without = (args: readonly string[]) => args.filter((_, i) => i !== at && i !== at + 1);
    expect(withEncoderThreads(piece.args, null)).toEqual(without(piece.args));
    expect(withEncoderThreads(piece.args, 5)).toEqual([...piece.args.slice(0, at), '-threads', '5', ...piece.args.slice(at + 2)]);
    expect(withEncoderThreads(without(piece.args), 3)).toEqual([...piece.args.slice(0, at), '-threads', '3', ...piece.args.slice(at + 2)]);
  });

  it('starts the sound first, each piece after the pictures it reads, the longest pieces first', () => {
    const whole = plan();
    const order = runOrder(whole);
    expect(order[0]).toBe(whole.sound);
    order.forEach((step, i) => {
      for (const need of step.needs) expect(order.findIndex((s) => s.out === need)).toBeLessThan(i);
    });
    expect(order).toHaveLength(1 + whole.pictures.length + whole.pieces.length);
    const lengths = order.filter((s) => s.kind === 'piece').map((s) => s.seconds);
    expect(lengths).toEqual(lengths.toSorted((x, y) => y - x));
  });
});
