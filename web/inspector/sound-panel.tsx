import type { AudioItem, Project } from '../model/project';
import { PanelHeader } from './panel-header';

export interface SoundPanelProps {
  sound: AudioItem;
  project: Project;
}

export function SoundPanel({ sound, project }: SoundPanelProps) {
  return <PanelHeader name={project.media.find((m) => m.id === sound.mediaId)?.name ?? 'Missing file'} />;
}
