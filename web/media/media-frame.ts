// The frame a media item shows at a source time, loaded from the file the preview uses: a
// picture's working copy, a video's preview copy, or the original while these are missing.
import { mediaUrl } from '../bridge/paths';
import { mediaFile } from '../model/media-file';
import type { Media } from '../model/project';
import { loadPicture, loadVideoFrame, type LoadOptions } from '../render/media-frames';
import type { Picture } from '../render/picture';

/** A picture of the media at a source time: a picture's working copy, or a video's preview copy. */
export async function loadMediaFrame(media: Media, time: number, options: LoadOptions = {}): Promise<Picture> {
  if (media.kind === 'image') {
    const img = await loadPicture(mediaUrl(mediaFile(media, 'preview')), options);
    return { el: img, w: img.naturalWidth, h: img.naturalHeight };
  }
  const video = await loadVideoFrame(mediaUrl(mediaFile(media, 'preview')), time, options);
  return { el: video, w: video.videoWidth, h: video.videoHeight };
}
