// The settings column: one panel, chosen from the selection on every change of the store. A
// selection whose item has gone (deleted, or undone) shows the movie's settings until the shell
// clears it.
import type { ReactNode } from 'react';
import type { Project, Selection } from '../model/project';
import { useStore } from '../ui/use-store';
import { ClipPanel } from './clip-panel';
import { MoviePanel } from './movie-panel';
import { OverlayPanel } from './overlay-panel';
import { SoundPanel } from './sound-panel';
import { TitlePanel } from './title-panel';

export function panelFor(project: Project, selection: Selection | null): ReactNode {
  const byId = <T extends { id: string }>(items: readonly T[]) => items.find((item) => item.id === selection?.id);
  switch (selection?.kind) {
    case 'main': {
      const index = project.main.findIndex((clip) => clip.id === selection.id);
      if (index >= 0) return <ClipPanel key={selection.id} clip={project.main[index]} index={index} project={project} />;
      break;
    }
    case 'text': {
      const title = byId(project.texts);
      if (title) return <TitlePanel key={selection.id} title={title} />;
      break;
    }
    case 'overlay': {
      const overlay = byId(project.overlays);
      if (overlay) return <OverlayPanel key={selection.id} overlay={overlay} project={project} />;
      break;
    }
    case 'audio': {
      const sound = byId(project.audio);
      if (sound) return <SoundPanel key={selection.id} sound={sound} project={project} />;
      break;
    }
  }
  return <MoviePanel project={project} />;
}

export function InspectorPanel() {
  const project = useStore((s) => s.project);
  const selection = useStore((s) => s.selection);
  return (
    <div data-tour="inspector" className="h-full w-full overflow-y-auto bg-ink-800">
      {panelFor(project, selection)}
    </div>
  );
}
