import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { newMainClip, newOverlayItem, newProject, newAudioItem, type Media, type Project } from '../model/project';
import { titleTemplates } from '../model/title-templates';
import { editorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { LibraryPanel } from './LibraryPanel';
import { libraryTabs } from './library-tabs';
import { tileDescription } from './media-tile';
import { all, button, click, el, mount, pointer, unmount } from './testing/mount';

const { canUndo, getState, loadProject, undo } = editorStore;

const photo = (id: string): Media => ({ ...fakeMedia('image', 0, id), thumb: 'data:image/gif;base64,R0lGODlhAQABAAAAACw=' });

function threePhotosOneUsed(): Project {
  const [a, b, c] = ['a', 'b', 'c'].map(photo);
  return { ...newProject(), media: [a, b, c], main: [newMainClip(b)], overlays: [newOverlayItem(a, 0)] };
}

const mainMedia = () => getState().project.main.map((clip) => clip.mediaId);
const tabTexts = () => all('[role="tab"]').map((t) => t.textContent);
const ghost = () => document.querySelector('[data-drag-ghost]');

beforeEach(() => loadProject(newProject()));
afterEach(() => {
  unmount();
  ghost()?.remove();
});

describe('the frame', () => {
  it('shows six tabs, starts on My files, switches on a click, and notes the browser', () => {
    mount(<LibraryPanel />);
    expect(tabTexts()).toEqual(libraryTabs.map((t) => t.label));
    expect(el('[data-tour="library"]').dataset.libraryTab).toBe('media');
    click(button('♫ Music'));
    expect(el('[data-tour="library"]').dataset.libraryTab).toBe('music');
    expect(el('[role="tab"][aria-selected="true"]').textContent).toBe('♫ Music');
    expect(el('[data-tour="library"]').textContent).toContain('Browser preview: file import and export need the desktop app.');
  });

  it('with `only` shows that tab alone, without the strip', () => {
    mount(<LibraryPanel only="titles" />);
    expect(tabTexts()).toEqual([]);
    expect(all('[data-template]')).toHaveLength(titleTemplates.length);
  });
});

describe('My files', () => {
  it('an empty project shows the empty box and no "Add all unused" button', () => {
    mount(<LibraryPanel />);
    expect(el('[role="tabpanel"]').textContent).toContain('Drop files here from Explorer.');
    expect(() => button('Add all unused to the movie')).toThrow();
  });

  it('"Add all unused" appends unused photos in library order, each its own step; again adds nothing', async () => {
    loadProject(threePhotosOneUsed());
    mount(<LibraryPanel />);
    expect(all('[data-media-tile]').map((t) => t.dataset.mediaTile)).toEqual(['a', 'b', 'c']);
    click(button('Add all unused to the movie'));
    // A picture-in-picture use does not count as use.
    expect(mainMedia()).toEqual(['b', 'a', 'c']);
    click(button('Add all unused to the movie'));
    expect(mainMedia()).toEqual(['b', 'a', 'c']);
    act(() => undo());
    expect(mainMedia()).toEqual(['b', 'a']);
  });

  it('✕ removes the media with every clip, picture-in-picture and sound item using it', () => {
    const song = fakeMedia('audio', 8, 'song');
    loadProject({ ...threePhotosOneUsed(), media: [...threePhotosOneUsed().media, song], audio: [newAudioItem(song, 0, 'music')] });
    mount(<LibraryPanel />);
    click(el('[data-media-tile="a"] [aria-label="Remove from project"]'));
    click(el('[data-media-tile="song"] [aria-label="Remove from project"]'));
    const { media, overlays, audio } = getState().project;
    expect([media.map((m) => m.id), overlays, audio]).toEqual([['b', 'c'], [], []]);
  });

  it('＋ and ✕ never start a drag; a right press does nothing; a left press and move on the tile does', () => {
    loadProject(threePhotosOneUsed());
    mount(<LibraryPanel />);
    const tile = el('[data-media-tile="c"]');
    const box = tile.getBoundingClientRect();
    for (const name of ['Add to timeline', 'Remove from project']) {
      const small = el(`[data-media-tile="c"] [aria-label="${name}"]`);
      pointer(small, 'pointerdown', box.left + 5, box.top + 5);
      pointer(window, 'pointermove', box.left + 200, box.top + 300);
      expect(ghost()).toBeNull();
      pointer(window, 'pointerup', box.left + 200, box.top + 300);
    }
    pointer(tile, 'pointerdown', box.left + 20, box.top + 10, { button: 2 });
    pointer(window, 'pointermove', box.left + 200, box.top + 300);
    expect(ghost()).toBeNull();
    pointer(window, 'pointerup', box.left + 200, box.top + 300);

    pointer(tile, 'pointerdown', box.left + 20, box.top + 10);
    pointer(window, 'pointermove', box.left + 200, box.top + 300);
    expect(ghost()?.textContent).toBe('＋ c');
    pointer(window, 'pointerup', box.left + 200, box.top + 300);
    expect(canUndo()).toBe(false);
  });

  it('＋ and a double-click each add one clip at the end', () => {
    loadProject(threePhotosOneUsed());
    mount(<LibraryPanel />);
    click(el('[data-media-tile="c"] [aria-label="Add to timeline"]'));
    act(() => {
      el('[data-media-tile="a"]').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    });
    expect(mainMedia()).toEqual(['b', 'c', 'a']);
  });

  it('tiles: pictures cover, a waveform stretches dimmed, otherwise a glyph; the state badges', () => {
    const song = { ...fakeMedia('audio', 75, 'song'), wave: '/work/song_wave.png' };
    const voice = { ...fakeMedia('audio', 3, 'voice'), status: 'processing' as const };
    const broken = { ...fakeMedia('video', 0, 'broken'), status: 'failed' as const };
    loadProject({ ...newProject(), media: [photo('p'), song, voice, broken] });
    mount(<LibraryPanel />);
    const picture = (id: string) => el(`[data-media-tile="${id}"]`).querySelector('img');
    expect(picture('p')!.className).toContain('object-cover');
    expect(picture('p')!.draggable).toBe(false);
    expect(picture('song')!.className).toContain('object-fill opacity-70');
    expect(picture('voice')).toBeNull();
    expect(el('[data-media-tile="voice"]').textContent).toBe('♫voice00:03preparing…＋✕');
    expect(el('[data-media-tile="broken"]').textContent).toBe('🎞brokencannot read＋✕');
  });

  it('describes each tile by kind, size and length', () => {
    expect(
      [fakeMedia('image', 0, 'p'), fakeMedia('video', 65, 'v'), fakeMedia('audio', 8, 's')].map((m) => tileDescription(m).split('.')[0]),
    ).toEqual(['Photo · 1920×1080', 'Video · 1920×1080 · 01:05', 'Sound · 00:08']);
  });
});
