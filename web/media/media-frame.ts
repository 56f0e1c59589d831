// The frame a media item shows at a source time, loaded from the file the preview uses: a
// picture's working copy, a video's preview copy, or the original while these are missing.
import { mediaUrl } from '../bridge/paths';
import type { Media } from '../model/project';
import { loadPicture, loadVideoFrame, type LoadOptions } from '../render/media-frames';
import type { Picture } from '../render/picture';

/** A picture of the media at a source time: a picture's working copy, or a video's preview copy. */
export async function loadMediaFrame(media: Media, time: number, options: LoadOptions = {}): Promise<Picture> {
  if (media.kind === 'image') {
    const img = await loadPicture(mediaUrl(media.work || media.path), options);
    return { el: img, w: img.naturalWidth, h: img.naturalHeight };
  }
  const video = await loadVideoFrame(mediaUrl(media.proxy || media.path), time, options);
  return { el: video, w: video.videoWidth, h: video.videoHeight };
}
