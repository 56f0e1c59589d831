// Media preparation: every imported or generated media record gets its derived files on a queue
// that runs at most two records at a time; the work of one record runs one job after another.
import type { Media } from '../model/project';
import { makeId } from '../model/ids';
import { commit, getState, updateMedia } from '../model/store';
import { appendMedia } from '../model/editing';
import { findMedia } from '../model/timeline';
import { inShell, isMobile } from '../bridge/platform';
import { fileExists, toolsInfo } from '../bridge/commands';
import { createWorkQueue } from './work-queue';
import { prepareImage } from './prepare-image';
import { prepareVideo, prepareWaveform } from './prepare-video';

export const preparationQueue = createWorkQueue(2);

async function prepareRecord(media: Media): Promise<void> {
  try {
    const info = await toolsInfo();
    if (!inShell) {
      // Nothing can be derived in a plain browser.
      updateMedia(media.id, { status: 'ready' });
      return;
    }
    if (media.kind === 'image') {
      await prepareImage(media, info.cache);
    } else if (media.kind === 'video') {
      await prepareVideo(media, info.cache, info.encoders);
      if (media.hasAudio) await prepareWaveform(media, info.cache);
    } else {
      await prepareWaveform(media, info.cache);
    }
  } catch {
    // A video still plays from its own file; a picture or sound without its files cannot be used.
    updateMedia(media.id, { status: media.kind === 'video' ? 'ready' : 'failed' });
  }
}

/** Queues the preparation of the record as it is now; returns at once. */
export function prepareMedia(media: Media): void {
  const snapshot = { ...media };
  preparationQueue.add(() => prepareRecord(snapshot));
}

/** The derived file whose absence means the record must be prepared again. */
export function keyFile(media: Media): string | undefined {
  if (media.kind === 'image') return media.work;
  if (media.kind === 'video') return isMobile ? media.thumb : media.proxy;
  return media.wave;
}

/** Prepares again every media record of the current project whose key file has gone. */
export async function reprepareMissing(): Promise<void> {
  for (const media of getState().project.media) {
    const key = keyFile(media);
    if (key && (await fileExists(key))) continue;
    // The project may have changed while the host answered.
    const current = findMedia(getState().project, media.id);
    if (!current) continue;
    updateMedia(media.id, { status: 'processing' });
    prepareMedia({ ...current, status: 'processing' });
  }
}

export type GeneratedMediaFields = Pick<
  Media,
  'path' | 'name' | 'kind' | 'duration' | 'width' | 'height' | 'rotation' | 'fps' | 'hasAudio'
> & { template?: string };

/** Adds media the program made itself as one undoable step and queues its preparation. */
export function addGeneratedMedia(fields: GeneratedMediaFields): Media {
  const media: Media = {
    id: makeId('media'),
    path: fields.path,
    name: fields.name,
    kind: fields.kind,
    duration: fields.duration,
    width: fields.width,
    height: fields.height,
    rotation: fields.rotation,
    fps: fields.fps,
    hasAudio: fields.hasAudio,
    status: 'processing',
    ...(fields.template !== undefined ? { template: fields.template } : {}),
  };
  commit((project) => appendMedia(project, [media]));
  prepareMedia(media);
  return media;
}
