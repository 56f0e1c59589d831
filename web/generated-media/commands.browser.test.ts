// The generated-content commands in a plain browser, where pictures and sound stay in the media
// record as data: URLs and animated backgrounds are not offered.
import { beforeEach, describe, expect, it } from 'vitest';
import { newMainClip, newProject, type Media } from '../model/project';
import { editorStore } from '../model/store';
import { onToasts, type Toast } from '../model/toasts';
import { fakeMedia } from '../model/test-fixtures';
import { projectProblems } from '../model/testing/check-project';
import { backdropTextColour } from '../generate/backdrops';
import { quickMovieStyles } from '../generate/quick-movie';
import { addBackdrop } from './add-backdrop';
import { addColourFlow } from './add-colour-flow';
import { addMusic } from './add-music';
import { applyStyle } from './apply-style';

const { canUndo, getState, loadProject, undo } = editorStore;

let toasts: Toast[] = [];
const seen = new Set<number>();
onToasts((list) => list.forEach((t) => !seen.has(t.id) && (seen.add(t.id), toasts.push(t))));
const said = () => toasts.map((t) => [t.text, t.kind]);
const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

function undoSteps(): number {
  let steps = 0;
  while (canUndo()) {
    undo();
    steps++;
  }
  return steps;
}

beforeEach(() => {
  loadProject({ ...newProject(), width: 640, height: 360, fps: 25 });
  toasts = [];
});

describe('addBackdrop', () => {
  it('puts a title card on an empty main track in three undo steps', async () => {
    await addBackdrop(editorStore, 'waves', 5, 'Your Title');
    await nextTurn();
    const { project, selection, time } = getState();
    const [media] = project.media;
    expect(media).toMatchObject({ name: 'Backdrop waves #5', kind: 'image', template: 'Backdrop waves #5', width: 640, height: 360, fps: 25, hasAudio: false });
    expect(media.path).toMatch(/^data:image\/jpeg;base64,\/9j\//);
    expect([project.main[0].out, project.main[0].visual.motion]).toEqual([4, 'zoom-in']);
    const [title] = project.texts;
    expect([title.start, title.duration, title.text, title.style.color, title.style.shadow, title.style.size]).toEqual([
      0.2, 3.6, 'Your Title', backdropTextColour(5, 'waves'), false, 0.12,
    ]);
    expect([selection, time]).toEqual([{ kind: 'text', id: title.id }, 1]);
    expect(projectProblems(project)).toEqual([]);
    expect(undoSteps()).toBe(3);
  });

  it('adds a plain design after what is on the main track, selected, in two undo steps', async () => {
    const clip = fakeMedia('video', 6);
    loadProject({ ...newProject(), media: [clip], main: [newMainClip(clip)] });
    await addBackdrop(editorStore, 'dots', 2);
    await nextTurn();
    const { project, selection } = getState();
    expect(project.texts).toEqual([]);
    expect(selection).toEqual({ kind: 'main', id: project.main[1].id });
    expect(undoSteps()).toBe(2);
  });

  it('refuses a kind outside the catalogue and says so', async () => {
    await expect(addBackdrop(editorStore, '../../x', 1)).rejects.toThrow('There is no backdrop design called "../../x".');
    expect(said()).toEqual([['Could not create the backdrop.', 'bad']]);
    expect(getState().project.media).toEqual([]);
  });
});

describe('addMusic', () => {
  it('composes 30 s for a 10 s slide show, ends it with the pictures and replaces its earlier track, not an imported one', async () => {
    const photo = fakeMedia('image', 0, 'photo');
    const song: Media = fakeMedia('audio', 20, 'song');
    loadProject({
      ...newProject(),
      media: [photo, song],
      main: [newMainClip(photo, 5), newMainClip(photo, 5)],
      audio: [{ id: 'a1', mediaId: 'song', track: 'music', start: 0, in: 0, duration: 20, volume: 1, fadeIn: 0, fadeOut: 0, loop: false }],
    });
    await addMusic(editorStore, { mood: 'calm', seed: 4 });
    await addMusic(editorStore, { mood: 'happy', seed: 9 });
    const { project } = getState();
    const composed = project.media.filter((m) => m.template === 'music');
    expect(composed.map((m) => [m.name, m.duration, m.kind, m.hasAudio])).toEqual([
      ['Calm piano #4', 30, 'audio', true],
      ['Happy #9', 30, 'audio', true],
    ]);
    expect(composed[1].path).toMatch(/^data:audio\/wav;base64,UklGR/);
    // Composed 30 s long, it ends with the 10 s of pictures.
    expect(project.audio.map((a) => [a.mediaId, a.duration])).toEqual([['song', 20], [composed[1].id, 10]]);
    expect(said()).toEqual([
      ['Composing "Calm piano #4"…', 'info'],
      ['Music added to the Music track', 'ok'],
      ['Composing "Happy #9"…', 'info'],
      ['Music added to the Music track', 'ok'],
    ]);
    expect(projectProblems(project)).toEqual([]);
  });

  it('adds nothing when the mood is unknown', async () => {
    await expect(addMusic(editorStore, { mood: 'polka', seed: 1 })).rejects.toThrow('There is no music mood called "polka".');
    expect(getState().project.media).toEqual([]);
  });
});

describe('addColourFlow and applyStyle', () => {
  it('says animated backgrounds need the desktop program', async () => {
    await addColourFlow(editorStore, 7);
    expect(said()).toEqual([['Animated backgrounds need the desktop app.', 'info']]);
    expect(canUndo()).toBe(false);
  });

  it('asks for clips first, then applies a style in one step with the playhead at 0', async () => {
    const style = quickMovieStyles.find((s) => s.id === 'travel')!;
    await applyStyle(editorStore, style, 'Trip', false);
    expect(said()).toEqual([['Add some photos or videos to the timeline first, then pick a style.', 'info']]);
    const photo = fakeMedia('image', 0, 'photo');
    loadProject({ ...newProject(), media: [photo], main: [newMainClip(photo)] });
    toasts = [];
    await applyStyle(editorStore, style, 'Trip', false);
    expect(getState().project.main[0].visual.look).toBe('vivid');
    expect(getState().time).toBe(0);
    expect(said()).toEqual([['"Travel" style applied. Press Space to watch it.', 'ok']]);
    expect(undoSteps()).toBe(1);
  });
});
