import { beforeEach, describe, expect, it } from 'vitest';
import type { Project } from './project';
import { newMainClip, newOverlayItem, newProject } from './project';
import { fakeMedia } from './test-fixtures';
import { editorStore, createEditorStore } from './store';
import { createCommands } from './commands';
import { transitions } from './catalogues';
import { titleTemplates } from './title-templates';
import { reorderMain, turned, withLookOnAll, withSidewaysBlurred, withStraighten, withTransition, withTransitionOnAll } from './clip-edits';
import { itemList, withClip, withItemFields, type ProjectEdit } from './item-edits';
import { crossFadeAll, removeAllTransitions } from './whole-movie-transitions';
import { frameAt } from './frame';
import { projectProblems } from './testing/check-project';

const { canUndo, commit, getState, loadProject, setState, undo } = editorStore;
const { addMediaToTrack, addTitle, deleteSelection, duplicateSelection, removeMedia, splitAtPlayhead } = createCommands(editorStore);

const photo = fakeMedia('image', 0, 'media-photo');
const clip = fakeMedia('video', 6, 'media-clip');
const song = fakeMedia('audio', 30, 'media-song');

function start(project: Partial<Project> = {}) {
  loadProject({ ...newProject(), media: [photo, clip, song], ...project });
}

const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

function expectValid() {
  expect(projectProblems(getState().project)).toEqual([]);
}

beforeEach(() => start());

describe('addMediaToTrack', () => {
  it('selects the new item on the next turn, after the one undo step', async () => {
    addMediaToTrack(song);
    addMediaToTrack(song);
    expect(getState().selection).toBeNull();
    await nextTurn();
    const music = getState().project.audio;
    expect(music.map((a) => a.start)).toEqual([0, 30]);
    expect(getState().selection).toEqual({ kind: 'audio', id: music[1].id });
    undo();
    expect(getState().project.audio).toHaveLength(1);
    expectValid();
  });

  it('changes nothing for a picture on the voice track', async () => {
    addMediaToTrack(photo, { track: 'voice' });
    await nextTurn();
    expect([canUndo(), getState().dirty, getState().selection]).toEqual([false, false, null]);
  });
});

describe('removeMedia', () => {
  it('removes the media and all three items using it in one undo step', () => {
    start({ main: [newMainClip(clip), newMainClip(photo), newMainClip(clip)] });
    addMediaToTrack(clip, { track: 'music' });
    const before = getState().project;
    removeMedia(clip.id);
    const after = getState().project;
    expect([after.media.length, after.main.length, after.audio.length]).toEqual([2, 1, 0]);
    expectValid();
    undo();
    expect(getState().project).toBe(before);
  });
});

describe('selection commands', () => {
  it('deletes the selected item and clears the selection; nothing selected does nothing', () => {
    const main = [newMainClip(photo), newMainClip(clip)];
    start({ main });
    deleteSelection();
    expect(canUndo()).toBe(false);
    setState({ selection: { kind: 'main', id: main[0].id } });
    deleteSelection();
    expect(getState().project.main).toEqual([main[1]]);
    expect(getState().selection).toBeNull();
  });

  it('makes no undo step and no unsaved change for a split that cannot happen', () => {
    const overlay = { ...newOverlayItem(clip, 10), duration: 5 };
    start({ main: [newMainClip(photo)], overlays: [overlay] });
    setState({ selection: { kind: 'overlay', id: overlay.id }, time: 3 });
    splitAtPlayhead();
    expect([canUndo(), getState().dirty]).toEqual([false, false]);
    setState({ time: 12 });
    splitAtPlayhead();
    expect(getState().project.overlays.map((o) => [o.start, o.duration])).toEqual([[10, 2], [12, 3]]);
    expect(getState().selection).toEqual({ kind: 'overlay', id: overlay.id });
    expectValid();
  });

  it('duplicates the selected item and keeps the selection on the original', () => {
    const overlay = { ...newOverlayItem(clip, 10), duration: 5 };
    start({ overlays: [overlay] });
    duplicateSelection();
    expect(canUndo()).toBe(false);
    setState({ selection: { kind: 'overlay', id: overlay.id } });
    duplicateSelection();
    expect(getState().project.overlays.map((o) => o.start)).toEqual([10, 15]);
    expect(getState().selection).toEqual({ kind: 'overlay', id: overlay.id });
  });
});

describe('addTitle', () => {
  it('adds the first template at the playhead and selects it', () => {
    setState({ time: 2.5 });
    addTitle();
    const [title] = getState().project.texts;
    expect(title).toMatchObject({ start: 2.5, duration: 4, text: 'My Movie', role: 'title' });
    expect(title.style).toMatchObject({ font: 'Segoe UI', weight: 900, size: 0.13, color: '#ffffff', anim: 'fade' });
    expect(getState().selection).toEqual({ kind: 'text', id: title.id });
  });

  it.each(titleTemplates.map((t) => [t.id, t] as const))('moves the playhead to where "%s" is fully shown', (_id, template) => {
    setState({ time: 1 });
    addTitle(template);
    const { project, time } = getState();
    const [shown] = frameAt(project, time).titles;
    expect(shown?.item.id).toBe(project.texts[0].id);
    expect(shown.animation.alpha).toBe(1);
  });

  it('takes the role, duration and style of the template, and a given text', () => {
    const lower = titleTemplates.find((t) => t.id === 'lower')!;
    addTitle(lower, 'Anna · Rome');
    const [title] = getState().project.texts;
    expect(title).toMatchObject({ text: 'Anna · Rome', role: 'chapter', duration: 5 });
    expect(title.style).toMatchObject({ align: 'left', box: '#0b1220', anim: 'slide-right', shadow: false });
    expect(Object.keys(title)).toEqual(['id', 'start', 'duration', 'text', 'role', 'style']);
  });
});

describe('a seeded run of random commands', () => {
  it('keeps every project valid and undoes back to the start', async () => {
    let seed = 12345;
    const random = () => {
      seed = (seed * 1664525 + 1013904223) >>> 0;
      return seed / 2 ** 32;
    };
    const pick = <T>(items: readonly T[]) => items[Math.floor(random() * items.length)];
    const someId = (items: readonly { id: string }[]) => (items.length ? pick(items).id : 'none');
    // The model's edits that the panels and gestures commit themselves, beside the commands above.
    const edits: ((project: Project) => ProjectEdit)[] = [
      (p) => (q) => withTransition(q, someId(p.main), random() < 0.2 ? null : pick(transitions).id),
      (p) => withTransitionOnAll(someId(p.main)),
      (p) => withLookOnAll(someId(p.main)),
      (p) => withStraighten(someId(p.main), random() * 20 - 10),
      (p) => withClip(someId(p.main), (c) => ({ ...c, visual: { ...c.visual, rotate: turned(c.visual.rotate, random() < 0.5 ? 90 : -90) } })),
      () => withSidewaysBlurred,
      (p) => (q) => reorderMain(q, someId(p.main), random() * 40),
      () => (random() < 0.5 ? crossFadeAll : removeAllTransitions),
      (p) => {
        const kind = pick(['text', 'overlay', 'audio'] as const);
        return withItemFields(itemList(kind), someId(p[itemList(kind)]), { start: random() * 30, duration: 0.2 + random() * 5 });
      },
    ];
    const initial = getState().project;
    const tracks = [undefined, 'main', 'overlay', 'voice', 'music'] as const;
    // Fewer steps than the 200 the history keeps, so every one can be undone.
    for (let step = 0; step < 190; step++) {
      const project = getState().project;
      const items = [
        ...project.main.map((c) => ({ kind: 'main' as const, id: c.id })),
        ...project.texts.map((t) => ({ kind: 'text' as const, id: t.id })),
        ...project.overlays.map((o) => ({ kind: 'overlay' as const, id: o.id })),
        ...project.audio.map((a) => ({ kind: 'audio' as const, id: a.id })),
      ];
      setState({ time: random() * 40, selection: items.length && random() < 0.9 ? pick(items) : null });
      const command = random();
      if (command < 0.25) addMediaToTrack(pick(project.media), { track: pick(tracks), time: random() < 0.5 ? random() * 20 : undefined });
      else if (command < 0.37) splitAtPlayhead();
      else if (command < 0.49) duplicateSelection();
      else if (command < 0.6) deleteSelection();
      else if (command < 0.72) addTitle(pick(titleTemplates));
      else if (command < 0.75) {
        if (project.media.length > 1) removeMedia(pick(project.media).id);
      } else commit(pick(edits)(project));
      expectValid();
      if (step % 50 === 0) await nextTurn();
    }
    while (canUndo()) undo();
    expect(getState().project).toBe(initial);
  });
});

it('commands made for a store of its own change that store and leave the program\'s alone', () => {
  const own = createEditorStore();
  own.loadProject({ ...newProject(), media: [photo] });
  const programProject = getState().project;
  createCommands(own).addTitle(titleTemplates[0], 'Own');
  expect(own.getState().project.texts.map((t) => t.text)).toEqual(['Own']);
  expect(own.getState().selection?.kind).toBe('text');
  expect(getState().project).toBe(programProject);
});
