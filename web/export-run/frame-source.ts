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
import { mediaUrl } from '../bridge/paths';
import { waitForMedia } from './wait-for-media';

/** A video already this close to the wanted time is not sought again. */
const seekTolerance = 0.0005;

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

function makeVideo(url: string): HTMLVideoElement {
  const video = document.createElement('video');
  video.muted = true;
  video.playsInline = true;
  video.crossOrigin = 'anonymous';
  video.preload = 'auto';
  video.src = url;
  return video;
}

/** How long a new element's first frame may take to reach the element once it is reported. */
const firstFrameWaitMs = 250;

// Chromium can report a new element's first frame (`loadeddata`, or its first `seeked`) before
// that frame is the one drawImage gets: about one fresh element in thirty then draws nothing or
// the frame before the seek. A fresh element therefore also waits, briefly, for the frame itself.
function presentedFrame(video: HTMLVideoElement): () => Promise<void> {
  if (typeof video.requestVideoFrameCallback !== 'function') return () => Promise.resolve();
  let presented = false;
  let wake = () => {};
  video.requestVideoFrameCallback(() => {
    presented = true;
    wake();
  });
  return () =>
    presented
      ? Promise.resolve()
      : new Promise<void>((resolve) => {
          const timer = setTimeout(resolve, firstFrameWaitMs);
          wake = () => {
            clearTimeout(timer);
            resolve();
          };
        });
}

async function positionVideo(video: HTMLVideoElement, time: number, fresh: boolean): Promise<void> {
  const loadedFrame = fresh ? presentedFrame(video) : null;
  if (video.readyState < HTMLMediaElement.HAVE_CURRENT_DATA) await waitForMedia(video, ['loadeddata'], mediaWaitMs);
  const duration = video.duration;
  const target = Number.isFinite(duration) && duration > 0 ? Math.max(0, Math.min(time, duration - 0.001)) : time;
  if (Math.abs(video.currentTime - target) < seekTolerance && !video.seeking) {
    if (loadedFrame) await loadedFrame();
    return;
  }
  const sought = waitForMedia(video, ['seeked'], mediaWaitMs);
  const soughtFrame = fresh ? presentedFrame(video) : null;
  video.currentTime = target;
  await sought;
  if (soughtFrame) await soughtFrame();
}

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
    const fresh = !video;
    if (!video) {
      // The original file, not the preview copy: the export is drawn at full quality.
      video = makeVideo(mediaUrl(mediaFile(media, 'full')));
      videos.set(itemId, video);
    }
    await positionVideo(video, wanted.time, fresh);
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
