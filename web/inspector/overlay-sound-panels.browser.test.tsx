import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { page, userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it } from 'vitest';
import '../styles.css';
import { newAudioItem, newMainClip, newOverlayItem, newProject, type AudioItem, type Media, type Project } from '../model/project';
import { editorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { mainTrackEnd } from '../model/timeline';
import { InspectorPanel } from './inspector-panel';

const { canUndo, getState, loadProject, setState, undo } = editorStore;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
host.style.cssText = 'position:fixed;left:0;top:0;width:320px;height:900px';
const root = createRoot(host);

function show(project: Project, selection: NonNullable<ReturnType<typeof getState>['selection']>) {
  loadProject(project);
  setState({ selection });
  act(() => root.render(<InspectorPanel />));
}

afterEach(() => act(() => root.render(null)));

const button = (name: string) => page.getByRole('button', { name, exact: true });

describe('overlay panel', () => {
  const photo = fakeMedia('image', 0, 'logo.png');
  const silent = { ...fakeMedia('video', 5, 'silent.mp4'), hasAudio: false };
  const talking = fakeMedia('video', 5, 'talk.mp4');

  function showOverlay(media: Media | null) {
    const item = { ...newOverlayItem(media ?? photo, 0), id: 'o1' };
    show({ ...newProject(), media: media ? [media] : [], overlays: [item] }, { kind: 'overlay', id: 'o1' });
  }
  const overlay = () => getState().project.overlays[0];

  it.each([
    ['•', 0.5, 0.5],
    ['↘', 0.8, 0.78],
    ['↖', 0.2, 0.22],
  ])('%s puts the centre at (%f, %f) in one undo step', async (face, x, y) => {
    showOverlay(photo);
    await userEvent.click(button(face));
    expect([overlay().x, overlay().y]).toEqual([x, y]);
    act(() => undo());
    expect([overlay().x, overlay().y, canUndo()]).toEqual([0.78, 0.24, false]);
  });

  it.each([
    ['a photo', photo, false],
    ['a silent video', silent, false],
    ['a video with sound', talking, true],
  ])('%s: Volume slider shown: %s', (_, media, shown) => {
    showOverlay(media);
    expect(page.getByText('Volume').query() !== null).toBe(shown);
    expect(page.getByText(media.name).query()).not.toBeNull();
  });

  it('a missing file reads "Overlay"', () => {
    showOverlay(null);
    expect(host.textContent).toMatch(/^Overlay/);
  });
});

describe('sound panel', () => {
  const photo = fakeMedia('image', 0, 'photo');
  const song = fakeMedia('audio', 30, 'song.mp3');

  /** Photos of the given lengths, each joined to the one before by a fade; one sound, selected. */
  function showSound(lengths: number[], fade: number, sound: Partial<AudioItem> = {}) {
    const main = lengths.map((out, i) => ({
      ...newMainClip(photo),
      id: `c${i}`,
      out,
      transition: i > 0 ? { kind: 'fade' as const, duration: fade } : null,
    }));
    const audio = [{ ...newAudioItem(song, 0, 'music'), id: 's1', ...sound }];
    show({ ...newProject(), media: [photo, song], main, audio }, { kind: 'audio', id: 's1' });
  }
  const sound = () => getState().project.audio[0];

  it.each([
    ['three 4 s photos joined by 1 s fades', [4, 4, 4], 1, { fadeOut: 0 }, 10, 2],
    // The fade is held to 0.9 x the 1 s photo, so the pictures end at 4.1 s.
    ['a 1.5 s fade after a 1 s photo', [1, 4], 1.5, { fadeOut: 0 }, 4.1, 2],
    ['a longer fade-out', [4, 4, 4], 1, { fadeOut: 5 }, 10, 5],
    ['a voice starting at 3 s', [4, 4, 4], 1, { track: 'voice', start: 3, fadeOut: 0 }, 7, 2],
  ] as const)('Match movie length, %s: ends where the pictures end, in one undo step', async (_, lengths, fade, fields, duration, fadeOut) => {
    showSound([...lengths], fade, fields);
    const before = sound();
    await userEvent.click(button('Match movie length'));
    expect(sound()).toMatchObject({ duration: expect.closeTo(duration, 9), loop: true, fadeOut });
    expect(sound().start + sound().duration).toBeCloseTo(mainTrackEnd(getState().project), 9);
    act(() => undo());
    expect([sound(), canUndo()]).toEqual([before, false]);
  });

  it('Match movie length on a sound starting 9.5 s into a 10 s movie does nothing', async () => {
    showSound([4, 4, 4], 1, { start: 9.5, duration: 3 });
    await userEvent.click(button('Match movie length'));
    expect([sound().duration, sound().loop, canUndo()]).toEqual([3, false, false]);
  });

  it.each([
    ['music', 0.7],
    ['voice', 1],
  ] as const)('double-clicking a %s item’s Volume resets it to %f', async (track, reset) => {
    showSound([4], 1, { track, volume: 1.5 });
    await userEvent.dblClick(page.getByRole('slider', { name: /Volume/ }));
    expect(sound().volume).toBe(reset);
    act(() => undo());
    expect([sound().volume, canUndo()]).toEqual([1.5, false]);
  });

  it('choosing the row moves the item and changes nothing else', async () => {
    showSound([4], 1);
    const before = sound();
    await userEvent.click(button('Voice / sound'));
    expect(sound()).toEqual({ ...before, track: 'voice' });
  });
});
