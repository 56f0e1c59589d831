// The pictures of one device export: for each frame, every main clip and picture-in-picture item
// on screen is fetched at its source time, all at once, before the frame is drawn. One video
// element per clip or item (two clips of one file seek independently) and one picture element per
// media file are made on first use and kept until the export ends.
import type { Media, Project } from '../model/project';
import { frameAt } from '../model/frame';
import { mediaFile } from '../model/media-file';
import type { PictureLookup } from '../render/compose-frame';
import type { Picture } from '../render/picture';
import { mediaWaitMs } from '../render/media-frames';
import { makeFrameVideo, showVideoFrame } from '../render/video-frame';
import { mediaUrl } from '../bridge/paths';

export interface FrameSource {
  /** The picture lookup for `composeFrame` at a movie time, once every picture is in place. */
  at(time: number): Promise<PictureLookup>;
  /** Lets every video element go. */
  close(): void;
}

interface Wanted {
  itemId: string;
  media: Media;
  /** Source time for a video. */
  time: number;
}

// A time past a video's end is held this close to the end, on its last frame.
const exportEndMargin = 0.001;

export function createFrameSource(project: Project): FrameSource {
  const videos = new Map<string, HTMLVideoElement>();
  const pictures = new Map<string, Promise<HTMLImageElement>>();

  function picture(media: Media): Promise<HTMLImageElement> {
    let loading = pictures.get(media.id);
    if (!loading) {
      const img = new Image();
      img.crossOrigin = 'anonymous';
      img.src = mediaUrl(mediaFile(media, 'full'));
      loading = img.complete && img.naturalWidth > 0 ? Promise.resolve(img) : img.decode().then(() => img);
      pictures.set(media.id, loading);
    }
    return loading;
  }

  async function fetch(wanted: Wanted): Promise<[string, Picture]> {
    const { itemId, media } = wanted;
    if (media.kind === 'image') {
      const img = await picture(media);
      return [itemId, { el: img, w: img.naturalWidth, h: img.naturalHeight }];
    }
    let video = videos.get(itemId);
    if (!video) {
      // The original file, not the preview copy: the export is drawn at full quality.
      video = makeFrameVideo(mediaUrl(mediaFile(media, 'full')));
      videos.set(itemId, video);
    }
    await showVideoFrame(video, wanted.time, { timeoutMs: mediaWaitMs, endMargin: exportEndMargin });
    return [itemId, { el: video, w: video.videoWidth, h: video.videoHeight }];
  }

  /** The pictures the frame at `time` draws. */
  function wantedAt(time: number): Wanted[] {
    const frame = frameAt(project, time);
    const wanted: Wanted[] = [];
    for (const side of [frame.clip, frame.transition?.to]) {
      if (side?.media && side.media.kind !== 'audio') wanted.push({ itemId: side.clip.id, media: side.media, time: side.sourceTime });
    }
    for (const layer of frame.overlays) {
      if (layer.media.kind !== 'audio') wanted.push({ itemId: layer.item.id, media: layer.media, time: layer.sourceTime });
    }
    return wanted;
  }

  return {
    async at(time) {
      const found = new Map(await Promise.all(wantedAt(time).map(fetch)));
      return (itemId) => found.get(itemId) ?? null;
    },
    close() {
      for (const video of videos.values()) {
        video.removeAttribute('src');
        video.load();
      }
      videos.clear();
      pictures.clear();
    },
  };
}
