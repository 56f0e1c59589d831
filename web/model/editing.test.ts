import { describe, expect, it } from 'vitest';
import type { MainClip, Project } from './project';
import { newMainClip, newOverlayItem, newAudioItem, newProject, newTextItem } from './project';
import { fakeMedia } from './test-fixtures';
import { layoutMain } from './timeline';
import { appendMedia, deleteItem, duplicateItem, placeMedia, removeMediaAndUses, splitAt } from './editing';
import { projectProblems } from './testing/check-project';

const photo = fakeMedia('image', 0, 'media-photo');
const clip = fakeMedia('video', 6, 'media-clip');
const song = fakeMedia('audio', 30, 'media-song');
const silent = { ...fakeMedia('video', 8, 'media-silent'), hasAudio: false };

function valid(project: Project): Project {
  expect(projectProblems(project)).toEqual([]);
  return project;
}

function withMedia(): Project {
  return appendMedia(newProject(), [photo, clip, song, silent]);
}

describe('placeMedia', () => {
  it('puts sound at the end of the music track, one after another', () => {
    const first = placeMedia(withMedia(), song, {}, 3);
    const second = placeMedia(first.project, song, {}, 3);
    const music = valid(second.project).audio;
    expect(music.map((a) => [a.track, a.start, a.duration])).toEqual([['music', 0, 30], ['music', 30, 30]]);
    expect(second.placed).toEqual({ kind: 'audio', id: music[1].id });
  });

  it.each([
    ['sound dropped on the overlay row', song, { track: 'overlay', time: 7 }, 'audio', { track: 'music', start: 7 }],
    ['sound aimed at the main track', song, { track: 'main' }, 'audio', { track: 'music', start: 0 }],
    ['a video on the music track plays its sound', clip, { track: 'music' }, 'audio', { track: 'music', mediaId: clip.id }],
    ['a video on the voice track at a time', clip, { track: 'voice', time: 2 }, 'audio', { track: 'voice', start: 2, volume: 1 }],
    ['an overlay at the playhead', photo, { track: 'overlay' }, 'overlay', { start: 3, duration: 5 }],
    ['an overlay at a given time', clip, { track: 'overlay', time: 1 }, 'overlay', { start: 1, duration: 6 }],
  ] as const)('%s', (_name, media, placement, kind, expected) => {
    const { project, placed } = placeMedia(withMedia(), media, placement, 3);
    valid(project);
    const list = kind === 'audio' ? project.audio : project.overlays;
    expect(list).toHaveLength(1);
    expect(list[0]).toMatchObject(expected);
    expect(placed).toEqual({ kind, id: list[0].id });
  });

  it('refuses media without sound on a sound track, leaving the project as it was', () => {
    const start = withMedia();
    for (const [media, track] of [[photo, 'voice'], [silent, 'music']] as const) {
      expect(placeMedia(start, media, { track }, 0)).toEqual({ project: start, placed: null });
      expect(placeMedia(start, media, { track }, 0).project).toBe(start);
    }
  });

  it('appends to the main track or inserts at an index', () => {
    let project = placeMedia(withMedia(), clip, {}, 0).project;
    project = placeMedia(project, photo, {}, 0).project;
    const inserted = placeMedia(project, silent, { index: 1 }, 0);
    valid(inserted.project);
    expect(inserted.project.main.map((c) => c.mediaId)).toEqual([clip.id, silent.id, photo.id]);
    expect(inserted.placed).toEqual({ kind: 'main', id: inserted.project.main[1].id });
    expect(inserted.project.main[2]).toMatchObject({ out: 4, visual: { motion: 'zoom-in' } });
  });
});

describe('removeMediaAndUses', () => {
  it('removes the media and every item using it, and nothing else', () => {
    let project = withMedia();
    for (const media of [clip, photo, clip]) project = placeMedia(project, media, {}, 0).project;
    project = placeMedia(project, clip, { track: 'music' }, 0).project;
    project = placeMedia(project, song, {}, 0).project;
    project = { ...project, texts: [newTextItem(0, 'Hello')] };
    const removed = valid(removeMediaAndUses(project, clip.id));
    expect(removed.media.map((m) => m.id)).toEqual([photo.id, song.id, silent.id]);
    expect(removed.main.map((c) => c.mediaId)).toEqual([photo.id]);
    expect(removed.audio.map((a) => a.mediaId)).toEqual([song.id]);
    expect(removed.texts).toBe(project.texts);
    expect(removeMediaAndUses(project, 'media-unknown')).toBe(project);
  });
});

function mainOf(...lengths: number[]): MainClip[] {
  return lengths.map((length) => ({ ...newMainClip(photo, length) }));
}

describe('deleteItem', () => {
  it('closes the gap on the main track and keeps the other lists', () => {
    const main = mainOf(4, 2, 3);
    main[2].transition = { kind: 'fade', duration: 1 };
    const project = { ...withMedia(), main };
    const after = valid(deleteItem(project, { kind: 'main', id: main[0].id }));
    expect(layoutMain(after.main).map((c) => [c.start, c.end])).toEqual([[0, 2], [1, 4]]);
    expect(after.texts).toBe(project.texts);
    expect(deleteItem(project, { kind: 'text', id: 'gone' })).toBe(project);
  });
});

describe('splitAt', () => {
  const main = mainOf(4, 4);
  const title = { ...newTextItem(10, 'Title'), duration: 4 };
  const music = { ...newAudioItem(song, 10, 'music'), in: 5 };
  const project: Project = { ...withMedia(), main, texts: [title], audio: [music] };

  it('splits the clip under the playhead whichever clip is selected', () => {
    const split = valid(splitAt(project, { kind: 'main', id: main[0].id }, 6));
    expect(split.main.map((c) => [c.id === main[1].id, c.in, c.out])).toEqual([[false, 0, 4], [true, 0, 2], [false, 2, 4]]);
  });

  it('splits a selected sound item, advancing the second half in its source', () => {
    const split = valid(splitAt(project, { kind: 'audio', id: music.id }, 12));
    expect(split.audio.map((a) => [a.start, a.duration, a.in])).toEqual([[10, 2, 5], [12, 28, 7]]);
    expect(split.audio[1].id).toMatch(/^s/);
  });

  it.each([
    ['a title selected with the playhead outside it', { kind: 'text', id: title.id }, 3],
    ['a title selected, too near its start', { kind: 'text', id: title.id }, 10.1],
    ['a sound item that is gone', { kind: 'audio', id: 'gone' }, 12],
    ['no clip far enough from its ends', null, 3.9],
    ['past the main track', { kind: 'main', id: main[0].id }, 20],
  ] as const)('leaves the project as it was with %s', (_name, selection, t) => {
    expect(splitAt(project, selection, t)).toBe(project);
  });
});

describe('duplicateItem', () => {
  it('places a copy of an overlay right after it, at the end of the list', () => {
    const overlay = { ...newOverlayItem(clip, 10), duration: 5 };
    const other = newOverlayItem(photo, 0);
    const project = { ...withMedia(), overlays: [overlay, other] };
    const copied = valid(duplicateItem(project, { kind: 'overlay', id: overlay.id }));
    expect(copied.overlays).toHaveLength(3);
    expect(copied.overlays[2]).toEqual({ ...overlay, id: copied.overlays[2].id, start: 15 });
    expect(copied.overlays[2].id).toMatch(/^d/);
    expect(Object.keys(copied.overlays[2])).toEqual(Object.keys(overlay));
  });

  it('inserts a copy of a main clip right after it, with a cut', () => {
    const main = mainOf(4, 4);
    main[1].transition = { kind: 'fade', duration: 1 };
    const project = { ...withMedia(), main };
    const copied = valid(duplicateItem(project, { kind: 'main', id: main[1].id }));
    expect(copied.main.map((c) => c.transition)).toEqual([null, main[1].transition, null]);
    expect(copied.main[2]).toEqual({ ...main[1], id: copied.main[2].id, transition: null });
    expect(copied.main[2].id).toMatch(/^m.{10}$/);
    expect(duplicateItem(project, { kind: 'main', id: 'gone' })).toBe(project);
    expect(duplicateItem(project, { kind: 'text', id: 'gone' })).toBe(project);
  });
});
