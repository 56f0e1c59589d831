// The screens the shell lays out but does not build, in one place. A screen still being built
// stands here as an empty, correctly sized stand-in; swapping it in is a change of one line.
import type { ReactNode } from 'react';

export { PreviewPanel } from '../preview/PreviewPanel';
export { TimelinePanel } from '../timeline/TimelinePanel';
export { seekTo, togglePlay } from '../preview/playhead';
export { WelcomeDialog, HelpDialog, GuidedTour, AppIcon, MakerButton } from '../dialogs';
export { startUpdateCheck } from '../updates/start-update-check';
export { ExportDialog } from '../dialogs/export';
export { InspectorPanel } from '../inspector';
export type LibraryTab = 'media' | 'backdrops' | 'quick' | 'titles' | 'music' | 'transitions';

function Blank({ tour, className = 'bg-ink-800' }: { tour?: string; className?: string }) {
  return <div data-tour={tour} className={`h-full w-full ${className}`} />;
}

export function LibraryPanel(_: { only?: LibraryTab }): ReactNode {
  return <Blank tour="library" />;
}


