// Which of a media item's files a picture or sound is read from. Preparation leaves beside the
// original a picture's working copy (upright, at most the export's size) and a video's small
// preview copy; until they are made, the original stands in.
import type { Media } from './project';

/** `full`: the export and other full-quality pictures; `preview`: the editor's live preview. */
export type MediaUse = 'full' | 'preview';

/** The file to read: a picture's working copy, a video's preview copy for the preview, else the original. */
export function mediaFile(media: Media, use: MediaUse): string {
  if (media.kind === 'image') return media.work || media.path;
  if (media.kind === 'video' && use === 'preview') return media.proxy || media.path;
  return media.path;
}
