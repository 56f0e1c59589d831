// The Music tab's buttons over a controllable sample player and composer (the sound itself is the
// generators' business), and the Transitions tab over the real store.
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newMainClip, newProject, type Project } from '../model/project';
import { editorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { transitions } from '../model/catalogues';
import { LibraryPanel } from './LibraryPanel';
import { transitionClick } from './transition-click';
import { all, button, click, el, mount, notices, unmount } from './testing/mount';

const { canUndo, getState, loadProject, setState, undo } = editorStore;

type Deferred<T> = { promise: Promise<T>; resolve: (value: T) => void; reject: (error: Error) => void };
function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

const samples: { request: { mood: string; seed: number }; answer: Deferred<boolean> }[] = [];
const compositions: { request: { mood: string; seed: number }; answer: Deferred<void> }[] = [];
const stops = vi.fn();

vi.mock('../generated-media/preview-music', () => ({
  previewMusic: (request: { mood: string; seed: number }) => {
    const answer = deferred<boolean>();
    samples.push({ request, answer });
    return answer.promise;
  },
}));
vi.mock('../generate/music-preview', () => ({ previewSeconds: 14, stopMusicPreview: () => stops() }));
vi.mock('../generated-media/add-music', () => ({
  addMusic: (_store: unknown, request: { mood: string; seed: number }) => {
    const answer = deferred<void>();
    compositions.push({ request, answer });
    return answer.promise;
  },
}));

const card = (mood: string) => el(`[data-mood="${mood}"]`);
const listenText = (mood: string) => card(mood).querySelectorAll('button')[0].textContent;
const listenTexts = () => all('[data-mood]').map((c) => c.querySelector('button')!.textContent);
const seedText = (mood: string) => card(mood).querySelector('span')!.textContent;
const press = (mood: string, index: number) => click(card(mood).querySelectorAll('button')[index]);
const started = async (i: number, value = true) => act(async () => samples[i].answer.resolve(value));

beforeEach(() => {
  samples.length = 0;
  compositions.length = 0;
  stops.mockClear();
});
afterEach(() => {
  unmount();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('Music', () => {
  it('Listen on one mood then another: only the newer shows Stop, and goes back 14 s after it started', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    mount(<LibraryPanel only="music" />);
    press('calm', 0);
    expect(listenText('calm')).toBe('■ Stop');
    await started(0);
    act(() => vi.advanceTimersByTime(5000));
    press('happy', 0);
    expect(listenTexts().filter((t) => t === '■ Stop')).toHaveLength(1);
    expect(listenText('happy')).toBe('■ Stop');
    act(() => vi.advanceTimersByTime(3000));
    await started(1);
    // The first sample's end (14 s after it began) must not touch the second's button.
    act(() => vi.advanceTimersByTime(13_000));
    expect(listenText('happy')).toBe('■ Stop');
    act(() => vi.advanceTimersByTime(1000));
    expect(listenText('happy')).toBe('▶ Listen');
    expect(samples.map((s) => s.request)).toEqual([{ mood: 'calm', seed: 1 }, { mood: 'happy', seed: 1 }]);
  });

  it('an old sample\'s timer never ends a newer sample of the same mood', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    mount(<LibraryPanel only="music" />);
    press('calm', 0);
    await started(0);
    act(() => vi.advanceTimersByTime(10_000));
    press('calm', 0);
    expect(listenText('calm')).toBe('▶ Listen');
    expect(stops).toHaveBeenCalled();
    press('calm', 0);
    await started(1);
    act(() => vi.advanceTimersByTime(13_000));
    expect(listenText('calm')).toBe('■ Stop');
    act(() => vi.advanceTimersByTime(1000));
    expect(listenText('calm')).toBe('▶ Listen');
  });

  it('a sample that fails or is overtaken puts its button back to Listen', async () => {
    mount(<LibraryPanel only="music" />);
    press('calm', 0);
    await started(0, false);
    expect(listenText('calm')).toBe('▶ Listen');
    // A late answer of an overtaken sample leaves the newer one alone.
    press('calm', 0);
    press('happy', 0);
    await started(1, false);
    expect(listenText('happy')).toBe('■ Stop');
  });

  it('New tune changes that mood\'s number only; Use composes it, one composition at a time', async () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.25);
    mount(<LibraryPanel only="music" />);
    press('happy', 1);
    expect([seedText('calm'), seedText('happy')]).toEqual(['#1', '#25000']);
    press('happy', 2);
    expect(compositions.map((c) => c.request)).toEqual([{ mood: 'happy', seed: 25000 }]);
    const useButtons = () => all('[data-mood]').map((c) => c.querySelectorAll('button')[2] as HTMLButtonElement);
    expect(useButtons().every((b) => b.disabled)).toBe(true);
    expect(useButtons().map((b) => b.textContent).filter((t) => t === 'Composing…')).toHaveLength(1);
    expect(card('happy').textContent).toContain('Composing…');
    await act(async () => compositions[0].answer.reject(new Error('disk full')));
    expect(notices).toEqual([['Could not compose the track.', 'bad']]);
    expect(useButtons().every((b) => !b.disabled && b.textContent === '＋ Use')).toBe(true);
  });

  it('leaving the tab stops the sample', () => {
    mount(<LibraryPanel />);
    click(button('♫ Music'));
    press('calm', 0);
    stops.mockClear();
    click(button('⇄ Transitions'));
    expect(stops).toHaveBeenCalled();
  });
});

function clips(count: number): Project {
  const photo = fakeMedia('image', 0, 'photo');
  return { ...newProject(), media: [photo], main: Array.from({ length: count }, (_, i) => ({ ...newMainClip(photo), id: `c${i + 1}` })) };
}

describe('Transitions', () => {
  it('says why a click cannot apply, in order of the tests', () => {
    const two = clips(2);
    const cases: [Project, Parameters<typeof transitionClick>[1], string][] = [
      [clips(1), { kind: 'main', id: 'c1' }, 'Transitions sit between two clips. Add at least two photos or videos to the timeline.'],
      [clips(1), null, 'Transitions sit between two clips. Add at least two photos or videos to the timeline.'],
      [two, { kind: 'main', id: 'c1' }, 'The first clip has nothing before it. Select a later clip.'],
      [two, null, 'Select a clip on the timeline first: the transition goes in front of it.'],
      [two, { kind: 'text', id: 't1' }, 'Select a clip on the timeline first: the transition goes in front of it.'],
    ];
    for (const [project, selection, notice] of cases) expect(transitionClick(project, selection)).toEqual({ notice });
    expect(transitionClick(two, { kind: 'main', id: 'c2' })).toEqual({ clipId: 'c2' });

    loadProject(two);
    setState({ selection: { kind: 'main', id: 'c1' } });
    mount(<LibraryPanel only="transitions" />);
    click(button('Wipe left'));
    expect(notices).toEqual([['The first clip has nothing before it. Select a later clip.', 'info']]);
    expect(canUndo()).toBe(false);
  });

  it('puts one in front of the selected clip with 0.8 s; another kind keeps the length; it shows chosen', () => {
    loadProject(clips(2));
    setState({ selection: { kind: 'main', id: 'c2' } });
    mount(<LibraryPanel only="transitions" />);
    expect(el('p').textContent).toBe('Click a transition to put it in front of the selected clip.');
    expect(all('[data-transition]')).toHaveLength(transitions.length);
    click(button('Wipe left'));
    expect(getState().project.main[1].transition).toEqual({ kind: 'wipeleft', duration: 0.8 });
    act(() => setState({ project: { ...getState().project, main: [getState().project.main[0], { ...getState().project.main[1], transition: { kind: 'wipeleft', duration: 1.5 } }] } }));
    click(button('Clock wipe'));
    expect(getState().project.main[1].transition).toEqual({ kind: 'radial', duration: 1.5 });
    expect(el('[data-transition][aria-pressed="true"]').textContent).toBe('Clock wipe');
  });

  it('cross-fades all clips but the first in one undo step, and removes all in one', () => {
    const project = clips(5);
    project.main[2] = { ...project.main[2], transition: { kind: 'wipeup', duration: 0.3 } };
    loadProject(project);
    mount(<LibraryPanel only="transitions" />);
    click(button('Cross-fade between all clips'));
    expect(getState().project.main.map((c) => c.transition)).toEqual([null, ...Array(4).fill({ kind: 'fade', duration: 1 })]);
    click(button('Remove all transitions'));
    expect(getState().project.main.map((c) => c.transition)).toEqual(Array(5).fill(null));
    act(() => undo());
    expect(getState().project.main.map((c) => c.transition?.kind ?? null)).toEqual([null, 'fade', 'fade', 'fade', 'fade']);
    act(() => undo());
    expect(getState().project.main).toEqual(project.main);
    expect(canUndo()).toBe(false);
  });
});
