// Quick Movie styles: one step from the clips on the main track to a finished movie: the style's
// look, set photo lengths with slow motion, transitions in turn, blurred backgrounds for pictures
// of the other orientation, an opening title and a closing line.
import type { MainClip, Motion, Project, TextItem } from '../model/project';
import { newTextItem } from '../model/project';
import { clipLength, findMedia, layoutMain } from '../model/timeline';
import type { LookId, TransitionKind } from '../model/catalogues';
import { titleTemplates, type TitleTemplateId } from '../model/title-templates';
import type { MoodId } from './moods';

export interface QuickMovieStyle {
  readonly id: string;
  /** Shown on the style's button. */
  readonly emoji: string;
  readonly name: string;
  readonly tip: string;
  /** Transition ids, used in turn. */
  readonly transitions: readonly TransitionKind[];
  /** The longest transition, in seconds. */
  readonly transDur: number;
  readonly look: LookId;
  /** How long each photo is shown, in seconds. */
  readonly photoSeconds: number;
  /** Motions for photos, used in turn. */
  readonly motions: readonly Motion[];
  /** The title template of the opening title. */
  readonly title: TitleTemplateId;
  /** The closing text; empty for none. */
  readonly end: string;
  /** The music mood. */
  readonly mood: MoodId;
}

export const quickMovieStyles: readonly QuickMovieStyle[] = [
  { id: 'memories', emoji: '📷', name: 'Memories', tip: 'Gentle cross-fades, soft colour, slow photo moves, calm music', transitions: ['fade'], transDur: 1.2, look: 'fade', photoSeconds: 5, motions: ['zoom-in', 'pan-left', 'zoom-out', 'pan-right'], title: 'elegant', end: 'Memories', mood: 'calm' },
  { id: 'travel', emoji: '✈️', name: 'Travel', tip: 'Lively slides, vivid colour, upbeat music', transitions: ['slideleft', 'fade', 'slideup', 'zoomin'], transDur: 0.7, look: 'vivid', photoSeconds: 3.5, motions: ['pan-left', 'zoom-in', 'pan-right', 'zoom-out'], title: 'big', end: 'Until next time', mood: 'adventure' },
  { id: 'birthday', emoji: '🎂', name: 'Birthday & party', tip: 'Fun wipes and circles, bright colour, happy music', transitions: ['circleopen', 'slideleft', 'radial', 'wiperight'], transDur: 0.7, look: 'vivid', photoSeconds: 3, motions: ['zoom-in', 'zoom-out'], title: 'hand', end: 'Happy Birthday!', mood: 'happy' },
  { id: 'wedding', emoji: '💍', name: 'Wedding', tip: 'Slow fades through white, warm tones, romantic music', transitions: ['fadewhite', 'fade'], transDur: 1.4, look: 'golden', photoSeconds: 5, motions: ['zoom-in', 'pan-up', 'zoom-out'], title: 'elegant', end: 'Happily ever after', mood: 'romantic' },
  { id: 'cinematic', emoji: '🎬', name: 'Cinematic', tip: 'Dips to black, film colour, big orchestral feel', transitions: ['fadeblack', 'fade'], transDur: 1, look: 'cinematic', photoSeconds: 4.5, motions: ['zoom-in', 'pan-right'], title: 'cinema', end: 'The End', mood: 'cinematic' },
  { id: 'vlog', emoji: '🎤', name: 'Vlog', tip: 'Quick cuts with a few zooms, natural colour, light beat', transitions: ['zoomin', 'fade'], transDur: 0.4, look: 'none', photoSeconds: 3, motions: ['zoom-in'], title: 'boxed', end: 'Thanks for watching', mood: 'lofi' },
  { id: 'sports', emoji: '⚡', name: 'Sports & action', tip: 'Fast wipes, strong contrast, driving music', transitions: ['wipeleft', 'slideright', 'zoomin', 'wipeup'], transDur: 0.35, look: 'dramatic', photoSeconds: 2.5, motions: ['zoom-in', 'pan-left'], title: 'impact', end: 'Game over', mood: 'upbeat' },
  { id: 'business', emoji: '💼', name: 'Business & promo', tip: 'Clean slides, crisp colour, confident music', transitions: ['slideleft', 'fade'], transDur: 0.6, look: 'cool', photoSeconds: 4, motions: ['zoom-in', 'pan-right'], title: 'minimal', end: 'Get in touch', mood: 'corporate' },
  { id: 'holiday', emoji: '🎄', name: 'Holiday', tip: 'Warm glow, sparkle-white fades, bells', transitions: ['fadewhite', 'circleopen', 'fade'], transDur: 1, look: 'warm', photoSeconds: 4, motions: ['zoom-in', 'zoom-out', 'pan-left'], title: 'hand', end: "Season's Greetings", mood: 'holiday' },
  { id: 'classic', emoji: '🎞️', name: 'Old film', tip: 'Black and white with dips to black and a piano', transitions: ['fadeblack'], transDur: 1, look: 'noir', photoSeconds: 4, motions: ['zoom-in', 'zoom-out'], title: 'type', end: 'Fin', mood: 'calm' },
  { id: 'kids', emoji: '🧸', name: 'Kids & family', tip: 'Playful shapes, sunny colour, cheerful tune', transitions: ['circleopen', 'slideup', 'radial', 'slidedown'], transDur: 0.8, look: 'warm', photoSeconds: 3.5, motions: ['zoom-in', 'pan-left', 'pan-right'], title: 'hand', end: 'The End', mood: 'happy' },
  { id: 'clean', emoji: '▫️', name: 'Simple slideshow', tip: 'Plain cross-fades, original colours, no surprises', transitions: ['fade'], transDur: 0.8, look: 'none', photoSeconds: 4, motions: ['zoom-in', 'zoom-out'], title: 'big', end: '', mood: 'calm' },
];

/** Texts a style adds carry ids beginning with this, so applying a style again replaces them. */
export const quickTextPrefix = 'qm';

function styledClip(project: Project, clip: MainClip, i: number, style: QuickMovieStyle): MainClip {
  const media = findMedia(project, clip.mediaId);
  const photo = media?.kind === 'image';
  const timed: MainClip = photo ? { ...clip, in: 0, out: style.photoSeconds } : clip;
  const transition =
    i === 0
      ? null
      : {
          kind: style.transitions[(i - 1) % style.transitions.length],
          duration: Math.min(style.transDur, clipLength(timed) / 3),
        };
  // A picture of the other orientation than the movie's gets a blurred background; a clip whose
  // media has gone counts as landscape.
  const portrait = media !== undefined && media.height > media.width;
  const landscapeMovie = project.width >= project.height;
  return {
    ...timed,
    transition,
    visual: {
      ...clip.visual,
      look: style.look,
      motion: photo ? style.motions[i % style.motions.length] : 'none',
      fit: portrait === landscapeMovie ? 'blur' : 'fill',
    },
  };
}

/** The project with the style applied to its main track and texts; the input is not changed. */
export function applyQuickStyle(project: Project, style: QuickMovieStyle, titleText: string): Project {
  const opening = titleTemplates.find((t) => t.id === style.title);
  const credits = titleTemplates.find((t) => t.id === 'credits');
  const main = project.main.map((clip, i) => styledClip(project, clip, i, style));
  const laidOut = layoutMain(main);
  const L = laidOut.length === 0 ? 0 : laidOut[laidOut.length - 1].end;

  const texts: TextItem[] = project.texts.filter((t) => !t.id.startsWith(quickTextPrefix));
  if (titleText.trim() !== '') {
    const item = newTextItem(0.4, titleText, opening?.style ?? {}, Math.min(4, Math.max(2, L / 3)));
    texts.push({ ...item, id: quickTextPrefix + item.id });
  }
  if (style.end !== '' && L > 8) {
    const endStyle = { ...credits?.style, font: opening?.style.font ?? 'Georgia' };
    const item = newTextItem(Math.max(0, L - 3.5), style.end, endStyle, 3.2);
    texts.push({ ...item, id: quickTextPrefix + item.id });
  }
  return { ...project, main, texts };
}
