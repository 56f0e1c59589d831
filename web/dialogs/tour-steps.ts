// The guided tour's five stops, found on the page by their `data-tour` mark.

export type TourTarget = 'library' | 'preview' | 'timeline' | 'inspector' | 'export';

export interface TourStep {
  target: TourTarget;
  title: string;
  body: string;
}

export function tourSteps({ mobile }: { mobile: boolean }): readonly TourStep[] {
  return [
    {
      target: 'library',
      title: '1. Your files and templates',
      body:
        'Add photos, videos and music here' +
        (mobile ? '' : ', or drag them in from Explorer') +
        '. The other tabs hold endless ready-made backdrops, titles, music and one-click Quick Movie styles.',
    },
    {
      target: 'preview',
      title: '2. Preview',
      body: 'Watch your movie here. Press Space to play or pause. Select a title or small picture and drag it right on the preview to place it.',
    },
    {
      target: 'timeline',
      title: '3. Timeline',
      body: 'Your movie from left to right. Double-click a file to add it. Drag clips to reorder, drag their edges to trim. The main row never leaves gaps.',
    },
    {
      target: 'inspector',
      title: '4. Fix and style the selected clip',
      body: 'Click a clip, then use this panel: turn sideways footage, auto-straighten a crooked camera, change colours, speed, sound and transitions.',
    },
    {
      target: 'export',
      title: '5. Export',
      body: 'When you are happy, press Export. Tick YouTube 4K, Shorts, Instagram or any other destination. Each gets the right size, shape and settings automatically.',
    },
  ];
}

export const compactTourTexts: Partial<Record<TourTarget, string>> = {
  library: 'Tap Files to add photos, videos and music. The other tabs open Quick Movie, titles, music and transitions as a panel over the timeline.',
  timeline: 'Your movie from left to right. Drag clips to reorder, drag their edges to trim. The main row never leaves gaps.',
  inspector: 'Tap a clip on the timeline, then tap Edit: turn sideways footage, straighten a crooked camera, change colours, speed, sound and more.',
};

/** The step as shown: the compact layout replaces some bodies. */
export function shownStep(step: TourStep, compact: boolean): TourStep {
  const compactBody = compact ? compactTourTexts[step.target] : undefined;
  return compactBody ? { ...step, body: compactBody } : step;
}
