// The screens the shell lays out but does not build. Each stands here as an empty, correctly
// sized stand-in until its own module lands; swapping one in is a change of one line here.
import type { ReactNode } from 'react';
import { Dialog } from '../ui';
import { getState, setState } from '../model/store';
import { movieLength } from '../model/timeline';

export type LibraryTab = 'media' | 'backdrops' | 'quick' | 'titles' | 'music' | 'transitions';

function Blank({ tour, className = 'bg-ink-800' }: { tour?: string; className?: string }) {
  return <div data-tour={tour} className={`h-full w-full ${className}`} />;
}

export function LibraryPanel(_: { only?: LibraryTab }): ReactNode {
  return <Blank tour="library" />;
}

export function PreviewPanel(): ReactNode {
  return <Blank className="bg-stage" />;
}

export function TimelinePanel(): ReactNode {
  return <Blank tour="timeline" />;
}

export function InspectorPanel(): ReactNode {
  return <Blank tour="inspector" />;
}

export function AppIcon({ className = 'size-12 md:size-20' }: { className?: string }): ReactNode {
  return <img src="./favicon.svg" alt="Tesselon" draggable={false} className={`shrink-0 ${className}`} />;
}

export function MakerButton(_: { className?: string }): ReactNode {
  return null;
}

interface DialogSlotProps {
  onClose: () => void;
  onTour?: () => void;
}

function BlankDialog({ title, onClose }: { title: string; onClose: () => void }) {
  return (
    <Dialog title={title} onClose={onClose}>
      <div className="h-40" />
    </Dialog>
  );
}

export function WelcomeDialog({ onClose }: DialogSlotProps): ReactNode {
  return <BlankDialog title="Welcome" onClose={onClose} />;
}

export function GuidedTour({ onClose }: DialogSlotProps): ReactNode {
  return <BlankDialog title="Guided tour" onClose={onClose} />;
}

export function HelpDialog({ onClose }: DialogSlotProps): ReactNode {
  return <BlankDialog title="Help" onClose={onClose} />;
}

export function ExportDialog({ onClose }: DialogSlotProps): ReactNode {
  return <BlankDialog title="Export" onClose={onClose} />;
}

export { startUpdateCheck } from '../updates/start-update-check';

/** Moves the playhead, kept within the movie. */
export function seekTo(time: number): void {
  const { project } = getState();
  setState({ time: Math.max(0, Math.min(movieLength(project), time)) });
}

/** Starts or stops playback; an empty movie does not play. */
export function togglePlay(): void {
  const { project, playing } = getState();
  if (movieLength(project) > 0) setState({ playing: !playing });
}
