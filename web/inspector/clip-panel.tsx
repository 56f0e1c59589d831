import type { MainClip, Project } from '../model/project';
import { clipLength, findMedia } from '../model/timeline';
import { PanelHeader } from './panel-header';

export interface ClipPanelProps {
  clip: MainClip;
  /** The clip's place in the main track. */
  index: number;
  project: Project;
}

export function ClipPanel({ clip, project }: ClipPanelProps) {
  const media = findMedia(project, clip.mediaId);
  const kind = media?.kind === 'video' ? 'Video' : 'Photo';
  const size = media ? `${media.width}×${media.height}` : '×';
  return <PanelHeader name={media?.name ?? 'Missing file'} detail={`${kind} · ${size} · ${clipLength(clip).toFixed(1)} s on the timeline`} />;
}
