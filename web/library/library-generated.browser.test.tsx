// Quick Movie, Backdrops and Titles over the real generators and commands (outside the shell, so
// generated pictures stay in the page as data URLs).
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newMainClip, newProject } from '../model/project';
import { editorStore, type EditorStore } from '../model/store';
import { fakeMedia } from '../model/test-fixtures';
import { backdropKinds, backdropTextColour, paintBackdrop } from '../generate/backdrops';
import { titleTemplates } from '../model/title-templates';
import { LibraryPanel } from './LibraryPanel';
import { backdropDesigns } from './backdrop-designs';
import { makeColourFlow } from './generated-runs';
import { sampleStyle } from './titles-tab';
import { previewMusic } from '../generated-media/preview-music';
import { all, button, click, el, mount, notices, settle, unmount } from './testing/mount';

const { getState, loadProject, setState } = editorStore;

beforeEach(() => loadProject({ ...newProject('Summer trip'), width: 640, height: 360 }));
afterEach(() => {
  unmount();
  vi.restoreAllMocks();
});

const titleField = () => el<HTMLInputElement>('input[placeholder="Opening title (optional)"]');
function type(text: string) {
  const field = titleField();
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}
const styleButton = (name: string) => all('button').find((b) => b.textContent?.endsWith(name))!;

describe('Quick Movie', () => {
  it('a style click fills only an empty title with the movie name', () => {
    mount(<LibraryPanel only="quick" />);
    expect(all('input')).toHaveLength(0);
    click(styleButton('Travel'));
    expect(titleField().value).toBe('Summer trip');
    expect(button('✨ Make my Travel movie')).toBeTruthy();
    type('Our holiday');
    click(styleButton('Wedding'));
    expect(titleField().value).toBe('Our holiday');
    type('');
    act(() => setState({ project: { ...getState().project, name: 'Renamed' } }));
    click(styleButton('Vlog'));
    expect(titleField().value).toBe('Renamed');
  });

  it('applies the chosen style with the typed title; without clips it says so and is usable again', async () => {
    mount(<LibraryPanel only="quick" />);
    click(styleButton('Travel'));
    click(el('input[type="checkbox"]'));
    click(button('✨ Make my Travel movie'));
    await settle();
    expect(notices).toEqual([['Add some photos or videos to the timeline first, then pick a style.', 'info']]);
    expect(button('✨ Make my Travel movie').disabled).toBe(false);

    const photo = fakeMedia('image', 0, 'photo');
    loadProject({ ...newProject('Summer trip'), media: [photo], main: [newMainClip(photo), newMainClip(photo)] });
    click(button('✨ Make my Travel movie'));
    await settle();
    const { main, texts } = getState().project;
    expect([main[0].visual.look, main[1].transition?.kind, texts[0].text]).toEqual(['vivid', 'slideleft', 'Summer trip']);
  });
});

describe('Backdrops', () => {
  it('seeds take the kinds in turn with "All", or one kind when chosen', () => {
    const kindIndex = (kind: string) => backdropKinds.findIndex((k) => k.id === kind);
    expect(backdropDesigns('all', 1, 12).map((d) => [d.seed, kindIndex(d.kind)])).toEqual(
      Array.from({ length: 12 }, (_, i) => [i + 1, (i + 1) % 12]),
    );
    mount(<LibraryPanel only="backdrops" />);
    expect(all('[data-backdrop]').map((b) => b.dataset.backdrop)).toEqual(backdropDesigns('all', 1, 12).map((d) => `${d.kind}-${d.seed}`));
    click(button('Waves'));
    expect(all('[data-backdrop]').map((b) => b.dataset.backdrop)).toEqual(Array.from({ length: 12 }, (_, i) => `waves-${i + 1}`));
  });

  it('"More" twice shows 36 from the same seed; "Surprise me" 12 from a random seed; modes keep them', () => {
    mount(<LibraryPanel only="backdrops" />);
    click(button('More ↓'));
    click(button('More ↓'));
    const seeds = () => all('[data-backdrop]').map((b) => Number(b.dataset.backdrop!.split('-')[1]));
    expect(seeds()).toEqual(Array.from({ length: 36 }, (_, i) => i + 1));
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    click(button('🎲 Surprise me'));
    expect(seeds()).toEqual(Array.from({ length: 12 }, (_, i) => 500_001 + i));
    const surprised = seeds();
    click(button('Animated'));
    expect(all('[data-flow]').map((b) => Number(b.dataset.flow))).toEqual(surprised);
    expect(() => button('All')).toThrow();
  });

  it('thumbnails take the movie shape: 240 by 427 in a 9:16 movie', () => {
    loadProject({ ...newProject(), width: 1080, height: 1920 });
    mount(<LibraryPanel only="backdrops" />);
    const canvas = el<HTMLCanvasElement>('[data-backdrop] canvas');
    expect([canvas.width, canvas.height]).toEqual([240, 427]);
    click(button('Animated'));
    const swatch = el('[data-flow]').getBoundingClientRect();
    expect(swatch.height / swatch.width).toBeCloseTo(16 / 9, 1);
  });

  it('a title card in a 9:16 movie shows its whole title inside the thumbnail', () => {
    loadProject({ ...newProject(), width: 1080, height: 1920 });
    mount(<LibraryPanel only="backdrops" />);
    click(button('Title cards'));
    const overflowing = all('[data-backdrop]').flatMap((card) => {
      const [kind, seed] = card.dataset.backdrop!.split('-');
      const canvas = card.querySelector('canvas')!;
      const { width, height } = canvas;
      const plain = document.createElement('canvas');
      plain.width = width;
      plain.height = height;
      paintBackdrop(plain.getContext('2d')!, width, height, kind, Number(seed));
      const withTitle = canvas.getContext('2d')!.getImageData(0, 0, width, height).data;
      const without = plain.getContext('2d')!.getImageData(0, 0, width, height).data;
      // Columns where the title changed the design; none may be at the thumbnail's sides.
      let left = width;
      let right = -1;
      for (let i = 0; i < withTitle.length; i += 4) {
        if (Math.abs(withTitle[i] - without[i]) + Math.abs(withTitle[i + 1] - without[i + 1]) + Math.abs(withTitle[i + 2] - without[i + 2]) < 30) continue;
        const x = (i / 4) % width;
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
      return right < 0 || left < width * 0.03 || right > width * 0.97 ? [`${card.dataset.backdrop}: ${left}..${right} of ${width}`] : [];
    });
    expect(overflowing).toEqual([]);
  });

  it('a title card is painted with "Your Title" in its design\'s colour and adds a card with that title', async () => {
    mount(<LibraryPanel only="backdrops" />);
    click(button('Title cards'));
    click(button('Stripes'));
    const seed = 3;
    const canvas = el<HTMLCanvasElement>(`[data-backdrop="stripes-${seed}"] canvas`);
    // The middle of the label's first letters is drawn in the title colour.
    const ctx = canvas.getContext('2d')!;
    const colour = backdropTextColour(seed, 'stripes');
    const want = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
    const { width, height } = canvas;
    const row = ctx.getImageData(0, Math.round(height / 2), width, 1).data;
    let matching = 0;
    for (let x = 0; x < width; x++) if ([0, 1, 2].every((c) => Math.abs(row[x * 4 + c] - want[c]) < 8)) matching++;
    expect(matching).toBeGreaterThan(10);

    click(el(`[data-backdrop="stripes-${seed}"]`));
    // At once, before the design is painted at the movie's size, the card shows it is being made.
    const card = el<HTMLButtonElement>(`[data-backdrop="stripes-${seed}"]`);
    expect([card.disabled, card.getAttribute('aria-busy'), card.textContent]).toEqual([true, 'true', 'Making…']);
    await expect.poll(() => getState().project.texts.map((t) => [t.text, t.style.color])).toEqual([['Your Title', colour]]);
    await expect.poll(() => el<HTMLButtonElement>(`[data-backdrop="stripes-${seed}"]`).disabled).toBe(false);
    expect(getState().project.media[0].name).toBe('Backdrop stripes #3');
  });

  it('an animated background being made shows how far it has come and is not started again by further clicks', async () => {
    let finish!: () => void;
    let report!: (progress: number) => void;
    const add = vi.fn((_store: EditorStore, _seed: number, onProgress: (progress: number) => void) => {
      report = onProgress;
      return new Promise<void>((resolve) => (finish = resolve));
    });
    mount(<LibraryPanel only="backdrops" />);
    click(button('Animated'));
    let first!: Promise<void>;
    act(() => {
      first = makeColourFlow(editorStore, 5, add);
      void makeColourFlow(editorStore, 5, add);
    });
    await settle();
    expect(add).toHaveBeenCalledTimes(1);
    expect(el<HTMLButtonElement>('[data-flow="5"]').disabled).toBe(true);
    expect(el<HTMLButtonElement>('[data-flow="6"]').disabled).toBe(false);
    expect(el('[data-flow="5"] [role="status"]').textContent).toBe('Making…');
    act(() => report(0.42));
    expect(el('[data-flow="5"] [role="status"]').textContent).toBe('Making… 42%');
    finish();
    await act(() => first);
    expect(el<HTMLButtonElement>('[data-flow="5"]').disabled).toBe(false);
    await act(() => makeColourFlow(editorStore, 5, () => Promise.reject(new Error('ffmpeg failed'))));
    expect(notices).toEqual([['Could not create the animated background.', 'bad']]);
  });
});

describe('Titles', () => {
  it('cards show each sample in its own style; a click adds that template at the playhead', () => {
    const impact = titleTemplates.find((t) => t.id === 'impact')!;
    expect(sampleStyle(impact)).toMatchObject({ fontFamily: 'Impact', textTransform: 'uppercase', color: '#ffe14d', WebkitTextStroke: '1px #000000' });
    expect(sampleStyle(titleTemplates.find((t) => t.id === 'boxed')!)).toMatchObject({ background: '#e11d48', padding: '1px 6px', fontFamily: 'Segoe UI' });
    setState({ time: 7 });
    mount(<LibraryPanel only="titles" />);
    expect(all('[data-template]').map((c) => c.dataset.template)).toEqual(titleTemplates.map((t) => t.id));
    click(el('[data-template="lower"]'));
    const [text] = getState().project.texts;
    expect([text.text, text.start, text.role]).toEqual(['Name · Place', 7, 'chapter']);
  });
});

describe('Music samples', () => {
  it('a sample that cannot be made is told to the user and answers false, so its button goes back', async () => {
    mount(<LibraryPanel only="music" />);
    expect(await act(() => previewMusic({ mood: 'polka', seed: 1 }))).toBe(false);
    expect(notices).toEqual([['Could not play the sample.', 'bad']]);
  });
});
