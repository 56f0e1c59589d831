import { describe, expect, it } from 'vitest';
import { newAudioItem, newMainClip, newOverlayItem, newProject, type Project } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { planPlayback, previewCanvasSize } from './playback-plan';

const video = fakeMedia('video', 4, 'v');
const song = fakeMedia('audio', 10, 's');

function twoClips(transition: number, first: Partial<ReturnType<typeof newMainClip>> = {}): Project {
  const a = { ...newMainClip(video), id: 'a', ...first };
  const b = { ...newMainClip(video), id: 'b', transition: transition > 0 ? { kind: 'fade' as const, duration: transition } : null };
  return { ...newProject(), media: [video, song], main: [a, b] };
}

describe('planPlayback', () => {
  it('cross-fades the sound of two clips over their transition', () => {
    // a: 0..4, b: 3..7; the midpoint of the overlap is 3.5.
    const plan = planPlayback(twoClips(1), 3.5);
    expect(plan.videos.map((v) => [v.key, v.active, v.volume])).toEqual([
      ['a', true, 0.5],
      ['b', true, 0.5],
    ]);
    expect(plan.videos[1].target).toBeCloseTo(0.5);
  });

  it.each([
    ['a clip louder than recorded', { volume: 2 }, 2],
    ['a silent clip', { volume: 0 }, 0],
    ['a muted clip', { mute: true }, 0],
  ])('%s asks for volume %#', (_name, fields, volume) => {
    expect(planPlayback(twoClips(0, fields), 1).videos[0].volume).toBe(volume);
  });

  it('parks a clip that starts within 1.5 s at its in point, at its speed afterwards', () => {
    const project = twoClips(0);
    project.main[1] = { ...project.main[1], in: 1, speed: 2 };
    const [, early] = planPlayback(project, 3).videos;
    expect([early.active, early.preroll, early.prerollAt]).toEqual([false, true, 1]);
    const [, playing] = planPlayback(project, 4.5).videos;
    expect([playing.active, playing.target, playing.rate]).toEqual([true, 2, 2]);
    expect(planPlayback(project, 2).videos[1].preroll).toBe(false);
  });

  it('loops a sound stretched past its recording from its in point, with its fades', () => {
    const item = { ...newAudioItem(song, 2, 'music'), id: 'm', in: 4, duration: 20, fadeIn: 2, fadeOut: 2, loop: false };
    const project = { ...newProject(), media: [song], audio: [item] };
    // 6 s of source after the in point: 9 s into the item is 3 s into the second pass.
    const at = (t: number) => planPlayback(project, t).audios[0];
    expect(at(11).target).toBeCloseTo(7);
    expect(at(3).volume).toBeCloseTo(0.7 * 0.5);
    expect(at(21).volume).toBeCloseTo(0.7 * 0.5);
    expect([at(1).active, at(1).preroll, at(22).active]).toEqual([false, true, false]);
  });

  it('plays a video from its preview copy, and skips items whose media is gone or is not video', () => {
    const proxied = { ...video, proxy: '/work/v_proxy.mp4' };
    const photo = fakeMedia('image', 0, 'p');
    const project: Project = {
      ...newProject(),
      media: [proxied, photo],
      main: [newMainClip(photo), { ...newMainClip(video), mediaId: 'gone' }, newMainClip(proxied)],
      overlays: [newOverlayItem(photo, 0), { ...newOverlayItem(proxied, 0), id: 'o' }],
    };
    const plan = planPlayback(project, 0);
    expect(plan.videos.map((v) => v.path)).toEqual(['/work/v_proxy.mp4', '/work/v_proxy.mp4']);
    expect(plan.videos[1].key).toBe('o');
  });

  it.each([
    // Photos a 0..3 and b 3..6 on the main track, c over 2..4 and again 8..9 as an overlay.
    [0, ['a']],
    [2.5, ['a', 'b', 'c']],
    [5.5, ['b']],
    [6.5, []],
    [7.5, ['c']],
  ])('decodes the photos shown within a second of %s s: %j', (time, ids) => {
    const [a, b, c] = ['a', 'b', 'c'].map((id) => fakeMedia('image', 0, id));
    const project: Project = {
      ...newProject(),
      media: [a, b, c, video],
      main: [newMainClip(a, 3), newMainClip(b, 3), { ...newMainClip(video), mediaId: 'gone' }, { ...newMainClip(video), out: 1 }],
      overlays: [{ ...newOverlayItem(c, 2), duration: 2 }, { ...newOverlayItem(c, 8), duration: 1 }],
    };
    expect(planPlayback(project, time).pictures.map((m) => m.id)).toEqual(ids);
  });
});

describe('previewCanvasSize', () => {
  it.each([
    [3840, 2160, 960, 540],
    [1080, 1920, 540, 960],
    [3840, 1608, 960, 402],
    [1080, 1080, 960, 960],
  ])('a %i x %i movie draws on %i x %i', (width, height, w, h) => {
    expect(previewCanvasSize({ width, height })).toEqual({ width: w, height: h });
  });
});
