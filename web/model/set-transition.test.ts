import { describe, expect, test } from 'vitest';
import { newMainClip, newProject, type ClipTransition, type Project } from '../model/project';
import { createEditorStore, initialEditorState } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { withTransition } from './clip-edits';
import { withAudio, withClip } from './item-edits';
import { setTransition } from './set-transition';

const photo = fakeMedia('image', 0, 'photo');

function threeClips(second: ClipTransition | null): Project {
  const main = ['c0', 'c1', 'c2'].map((id) => ({ ...newMainClip(photo), id }));
  main[1] = { ...main[1], transition: second };
  return { ...newProject(), media: [photo], main };
}

describe('withTransition', () => {
  const fade15 = { kind: 'fade' as const, duration: 1.5 };
  test.each([
    ['a new transition gets the default length', null, 'c1', 'fade', { kind: 'fade' as const, duration: 0.8 }],
    ['another kind keeps the length the user set', fade15, 'c1', 'wipeleft', { kind: 'wipeleft', duration: 1.5 }],
    ['none removes it', fade15, 'c1', null, null],
  ] as const)('%s', (_, before, clipId, kind, after) => {
    const next = withTransition(threeClips(before), clipId, kind);
    expect(next.main.map((c) => c.transition)).toEqual([null, after, null]);
  });

  test.each([
    ['the first clip never gets one', null, 'c0', 'fade'],
    ['the same kind again', fade15, 'c1', 'fade'],
    ['removing a straight cut', null, 'c1', null],
    ['a clip that is not there', null, 'gone', 'fade'],
  ] as const)('%s changes nothing', (_, before, clipId, kind) => {
    const project = threeClips(before);
    expect(withTransition(project, clipId, kind)).toBe(project);
  });

  test('setTransition is one undo step, with the default length it is given', () => {
    const store = createEditorStore({ ...initialEditorState(), project: threeClips(null) });
    setTransition('c2', 'radial', { store, defaultLength: 2 });
    expect(store.getState().project.main[2].transition).toEqual({ kind: 'radial', duration: 2 });
    setTransition('c0', 'radial', { store });
    store.undo();
    expect([store.getState().project.main[2].transition, store.canUndo()]).toEqual([null, false]);
  });
});

test('an updater replaces only its item; an unchanged item leaves the project as it was', () => {
  const project = threeClips(null);
  const next = withClip('c1', (clip) => ({ ...clip, mute: true }))(project);
  expect(next.main.map((c) => c.mute)).toEqual([false, true, false]);
  for (const same of [(p: Project) => p.main[0], (p: Project) => p.main[2], (p: Project) => p.media]) expect(same(next)).toBe(same(project));
  expect(withClip('c1', (clip) => clip)(project)).toBe(project);
  expect(withAudio('c1', (sound) => ({ ...sound, volume: 0 }))(project)).toBe(project);
});
