import { describe, expect, it } from 'vitest';
import type { Media, Project } from '../model/project';
import { defaultTextStyle, newMainClip, newProject, newTextItem } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { projectProblems } from '../model/testing/check-project';
import { looks, transitions } from '../model/catalogues';
import { titleTemplates } from '../model/title-templates';
import { moods } from './moods';
import { applyQuickStyle, quickMovieStyles, type QuickMovieStyle } from './quick-movie';

const style = (id: string): QuickMovieStyle => quickMovieStyles.find((s) => s.id === id)!;
const photo = fakeMedia('image', 0, 'photo');
const portrait: Media = { ...fakeMedia('image', 0, 'portrait'), width: 1080, height: 1920 };
const video = fakeMedia('video', 30, 'video');

function project(clips: [Media, Partial<ReturnType<typeof newMainClip>>?][], overrides: Partial<Project> = {}): Project {
  return {
    ...newProject(),
    media: [photo, portrait, video],
    main: clips.map(([media, fields]) => ({ ...newMainClip(media, 8), transition: { kind: 'wipeup', duration: 0.5 }, ...fields })),
    ...overrides,
  };
}

const clipRows = (p: Project) =>
  p.main.map((c) => [c.in, c.out, c.transition && [c.transition.kind, c.transition.duration], c.visual.motion, c.visual.fit, c.visual.look]);

describe('applyQuickStyle', () => {
  it('times photos, keeps video trims, and gives looks, transitions, motions and fits', () => {
    const input = project([[photo], [portrait], [video, { in: 1, out: 5 }], [video, { in: 0, out: 0.9 }]]);
    const before = structuredClone(input);
    const styled = applyQuickStyle(input, style('memories'), 'Summer');
    expect(clipRows(styled)).toEqual([
      [0, 5, null, 'zoom-in', 'fill', 'fade'],
      [0, 5, ['fade', 1.2], 'pan-left', 'blur', 'fade'],
      [1, 5, ['fade', 1.2], 'none', 'fill', 'fade'],
      // A third of a 0.9 s clip.
      [0, 0.9, ['fade', 0.3], 'none', 'fill', 'fade'],
    ]);
    expect(input).toEqual(before);
    expect(projectProblems(styled)).toEqual([]);
    // Only the main track and the texts change.
    expect({ ...styled, main: input.main, texts: input.texts }).toEqual(input);
  });

  it('turns the fits round in a portrait movie, and a clip without media counts as landscape', () => {
    const input = project([[photo], [portrait], [video, { mediaId: 'gone' }]], { width: 1080, height: 1920 });
    expect(applyQuickStyle(input, style('clean'), '').main.map((c) => c.visual.fit)).toEqual(['blur', 'fill', 'blur']);
  });

  it('uses transitions and motions in turn', () => {
    const five = project([[photo], [photo], [photo], [photo], [photo]]);
    const holiday = applyQuickStyle(five, style('holiday'), '').main;
    expect(holiday.map((c) => c.transition?.kind ?? null)).toEqual([null, 'fadewhite', 'circleopen', 'fade', 'fadewhite']);
    const classic = applyQuickStyle(five, style('classic'), '').main;
    expect(classic.map((c) => c.visual.motion)).toEqual(['zoom-in', 'zoom-out', 'zoom-in', 'zoom-out', 'zoom-in']);
  });

  // One video of L seconds, so the movie is exactly L long.
  const texts = (L: number, s: QuickMovieStyle, title = 'Trip') =>
    applyQuickStyle(project([[video, { in: 0, out: L }]]), s, title).texts.map((t) => [t.start, t.duration, t.text]);

  it.each([
    [4, [[0.4, 2, 'Trip']]],
    [6, [[0.4, 2, 'Trip']]],
    [8, [[0.4, 8 / 3, 'Trip']]],
    [9, [[0.4, 3, 'Trip'], [5.5, 3.2, 'Thanks for watching']]],
    [12, [[0.4, 4, 'Trip'], [8.5, 3.2, 'Thanks for watching']]],
    [30, [[0.4, 4, 'Trip'], [26.5, 3.2, 'Thanks for watching']]],
  ])('a %d s movie gets these titles', (L, expected) => {
    expect(texts(L, style('vlog'))).toEqual(expected);
  });

  it.each([
    ['clean', 'Trip', [[0.4, 4, 'Trip']]],
    ['vlog', '', [[26.5, 3.2, 'Thanks for watching']]],
    ['vlog', ' \t\n', [[26.5, 3.2, 'Thanks for watching']]],
  ])('%s with the title %j', (id, title, expected) => {
    expect(texts(30, style(id), title)).toEqual(expected);
  });

  it('styles the opening from its template and the closing from the credits in the opening font', () => {
    const cases = [
      ['memories', 'Georgia'],
      ['kids', 'Segoe Script'],
      ['cinematic', 'Bahnschrift'],
    ];
    const credits = titleTemplates.find((t) => t.id === 'credits')!;
    for (const [id, font] of cases) {
      const s = style(id);
      const [opening, closing] = applyQuickStyle(project([[video]]), s, 'Hello').texts;
      const template = titleTemplates.find((t) => t.id === s.title)!;
      expect(opening.style).toEqual({ ...defaultTextStyle(), ...template.style });
      expect(opening.role).toBe('title');
      expect(closing.style).toEqual({ ...defaultTextStyle(), ...credits.style, font });
    }
  });

  it('applied twice leaves one opening and one closing, after the user\'s own titles', () => {
    const own = newTextItem(3, 'Mine');
    const once = applyQuickStyle(project([[video]], { texts: [own] }), style('travel'), 'First');
    const twice = applyQuickStyle(once, style('wedding'), 'Second');
    expect(twice.texts.map((t) => t.text)).toEqual(['Mine', 'Second', 'Happily ever after']);
    expect(twice.texts.slice(1).every((t) => t.id.startsWith('qm'))).toBe(true);
    expect(projectProblems(twice)).toEqual([]);
  });

  it('names only catalogue entries', () => {
    const motions = ['zoom-in', 'zoom-out', 'pan-left', 'pan-right', 'pan-up', 'pan-down'];
    for (const s of quickMovieStyles) {
      expect(s.transitions.every((t) => transitions.some((x) => x.id === t)), s.id).toBe(true);
      expect(looks.some((l) => l.id === s.look), s.id).toBe(true);
      expect(titleTemplates.some((t) => t.id === s.title), s.id).toBe(true);
      expect(moods.some((m) => m.id === s.mood), s.id).toBe(true);
      expect(s.motions.every((m) => motions.includes(m)), s.id).toBe(true);
    }
    expect(new Set(quickMovieStyles.map((s) => s.id)).size).toBe(quickMovieStyles.length);
  });
});
