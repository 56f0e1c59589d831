// The title templates the Titles tab offers: a sample text and the style fields laid over the
// default style.
import type { TextItem, TextStyle } from './project';

export interface TitleTemplate {
  readonly id: string;
  readonly name: string;
  readonly tip: string;
  /** The text a new title starts with. */
  readonly sample: string;
  /** Style fields laid over the default style. */
  readonly style: Readonly<Partial<TextStyle>>;
  /** Role of the new title; `title` when absent. */
  readonly role?: TextItem['role'];
  /** Seconds; `titleLength.initial` when absent. */
  readonly duration?: number;
}

const titleTemplateList = [
  {
    id: 'big',
    name: 'Big title',
    tip: 'Bold opening title in the middle of the screen',
    sample: 'My Movie',
    style: { font: 'Segoe UI', weight: 900, size: 0.13 },
  },
  {
    id: 'elegant',
    name: 'Elegant',
    tip: 'Classic serif: weddings, memories, documentaries',
    sample: 'Our Story',
    style: { font: 'Georgia', weight: 400, italic: true, size: 0.11 },
  },
  {
    id: 'cinema',
    name: 'Cinematic',
    tip: 'Wide-spaced capitals like a film title',
    sample: 'The Journey',
    style: { font: 'Bahnschrift', weight: 300, size: 0.075, uppercase: true, spacing: 0.35, shadow: false },
  },
  {
    id: 'impact',
    name: 'Impact',
    tip: 'Loud, heavy headline with an outline: sports, gaming, thumbnails',
    sample: 'Game Day',
    style: {
      font: 'Impact',
      weight: 400,
      size: 0.15,
      uppercase: true,
      outline: '#000000',
      outlineWidth: 0.07,
      color: '#ffe14d',
    },
  },
  {
    id: 'lower',
    name: 'Lower third',
    tip: 'Name or place label near the bottom left, like on TV',
    sample: 'Name · Place',
    style: {
      size: 0.05,
      weight: 600,
      align: 'left',
      x: 0.06,
      y: 0.84,
      box: '#0b1220',
      boxOpacity: 0.75,
      anim: 'slide-right',
      shadow: false,
    },
    role: 'chapter',
    duration: 5,
  },
  {
    id: 'caption',
    name: 'Subtitle',
    tip: 'Caption line at the bottom. Captions are also saved as a subtitle file when you export.',
    sample: 'What is being said',
    style: { size: 0.045, weight: 600, y: 0.9, box: '#000000', boxOpacity: 0.6, shadow: false, anim: 'none' },
    role: 'caption',
    duration: 3,
  },
  {
    id: 'hand',
    name: 'Handwritten',
    tip: 'Friendly handwriting: family, kids, travel diaries',
    sample: 'Summer 2026',
    style: { font: 'Segoe Script', weight: 700, size: 0.1 },
  },
  {
    id: 'neon',
    name: 'Neon',
    tip: 'Glowing colour for parties and music videos',
    sample: 'Tonight',
    style: { font: 'Segoe UI', weight: 800, size: 0.12, color: '#7bf7ff', outline: '#0d6b78', outlineWidth: 0.03 },
  },
  {
    id: 'type',
    name: 'Typewriter',
    tip: 'Monospaced notes, dates and locations',
    sample: 'Toronto, 9:41 am',
    style: { font: 'Consolas', weight: 400, size: 0.055, align: 'left', x: 0.07, y: 0.12, anim: 'fade' },
  },
  {
    id: 'minimal',
    name: 'Minimal',
    tip: 'Small, quiet and modern',
    sample: 'chapter one',
    style: { font: 'Segoe UI', weight: 300, size: 0.06, spacing: 0.12, shadow: false },
  },
  {
    id: 'boxed',
    name: 'Boxed headline',
    tip: 'White text on a solid colour bar',
    sample: 'Top 5 Tips',
    style: { weight: 800, size: 0.09, box: '#e11d48', boxOpacity: 1, shadow: false, anim: 'slide-up' },
  },
  {
    id: 'credits',
    name: 'End credits',
    tip: 'Closing line for the end of the movie',
    sample: 'Thanks for watching',
    style: { font: 'Georgia', weight: 400, size: 0.075, anim: 'fade' },
    duration: 5,
  },
] as const satisfies readonly TitleTemplate[];

export const titleTemplates: readonly TitleTemplate[] = titleTemplateList;
export type TitleTemplateId = (typeof titleTemplateList)[number]['id'];
