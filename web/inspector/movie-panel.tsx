import type { Project } from '../model/project';
import { PanelHeader } from './panel-header';

export interface MoviePanelProps {
  project: Project;
}

export function MoviePanel({ project }: MoviePanelProps) {
  return <PanelHeader name={project.name} />;
}
