import type { OverlayItem, Project } from '../model/project';
import { PanelHeader } from './panel-header';

export interface OverlayPanelProps {
  overlay: OverlayItem;
  project: Project;
}

export function OverlayPanel({ overlay, project }: OverlayPanelProps) {
  return <PanelHeader name={project.media.find((m) => m.id === overlay.mediaId)?.name ?? 'Missing file'} />;
}
