// The library's tabs, in the order the tab strip shows them.
export type LibraryTab = 'media' | 'quick' | 'backdrops' | 'titles' | 'music' | 'transitions';

export interface LibraryTabEntry {
  id: LibraryTab;
  label: string;
  tip: string;
  body: string;
}

export const libraryTabs: readonly LibraryTabEntry[] = [
  { id: 'media', label: '📁 My files', tip: 'My files', body: 'Photos, videos and sound you have added to this project.' },
  {
    id: 'quick',
    label: '✨ Quick Movie',
    tip: 'Quick Movie',
    body: 'One click turns the clips on your timeline into a finished movie with transitions, titles and music.',
  },
  {
    id: 'backdrops',
    label: '🖼 Backdrops',
    tip: 'Backdrops',
    body: "Ready-made backgrounds and title cards. No photos needed. There is no limit: press 'More' for new designs.",
  },
  { id: 'titles', label: 'Ｔ Titles', tip: 'Titles', body: 'Ready-made text styles: titles, name labels, subtitles and credits.' },
  {
    id: 'music',
    label: '♫ Music',
    tip: 'Music',
    body: 'Original background music composed on the spot. Free to use on YouTube and everywhere else.',
  },
  { id: 'transitions', label: '⇄ Transitions', tip: 'Transitions', body: 'Ways to change from one clip to the next.' },
];
