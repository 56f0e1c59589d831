// The settings of a main-track clip. The sections follow the media's kind: a photo (or a clip whose
// file is missing) has a length to set but no speed, steadying or sound; a video without sound has
// no sound section.
import type { MainClip, Project } from '../model/project';
import { clipLength, findMedia } from '../model/timeline';
import { FitSection, MovementSection } from './clip-framing';
import { LookSection } from './clip-look';
import { OrientationSection } from './clip-orientation';
import { ClipSoundSection, SpeedSection } from './clip-sound';
import { TransitionSection } from './clip-transition';
import { useClipWriters } from './clip-field-writers';
import { PanelHeader } from './panel-header';

export interface ClipPanelProps {
  clip: MainClip;
  /** The clip's place in the main track. */
  index: number;
  project: Project;
}

export function ClipPanel({ clip, index, project }: ClipPanelProps) {
  const write = useClipWriters(clip.id);
  const media = findMedia(project, clip.mediaId);
  const isVideo = media?.kind === 'video';
  const size = media ? `${media.width}×${media.height}` : '×';
  const detail = `${isVideo ? 'Video' : 'Photo'} · ${size} · ${clipLength(clip).toFixed(1)} s on the timeline`;
  const section = { clip, write };
  return (
    <>
      <PanelHeader name={media?.name ?? 'Missing file'} detail={detail} />
      <OrientationSection {...section} isVideo={isVideo} />
      <FitSection {...section} />
      <MovementSection {...section} isVideo={isVideo} />
      {index > 0 && <TransitionSection {...section} />}
      <LookSection {...section} />
      {isVideo && <SpeedSection {...section} />}
      {isVideo && media.hasAudio && <ClipSoundSection {...section} />}
    </>
  );
}
