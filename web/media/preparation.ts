// Media preparation: every imported or generated media record gets its derived files on a queue
// that runs at most two records at a time; the work of one record runs one job after another.
import type { Media } from '../model/project';
import { makeId } from '../model/ids';
import type { EditorStore } from '../model/store';
import { toast } from '../model/toasts';
import { appendMedia } from '../model/editing';
import { findMedia } from '../model/timeline';
import { inShell, isMobile } from '../bridge/platform';
import { fileExists, probeFile, toolsInfo } from '../bridge/commands';
import { createWorkQueue } from './work-queue';
import { prepareImage } from './prepare-image';
import { prepareVideo, prepareWaveform } from './prepare-video';
import { jobScope, type RunJob } from './job-scope';
import { isNotRegularFile } from './not-regular';
import { MediaRefused } from './refused';
import { mediaFromProbe } from './probe-media';

export const preparationQueue = createWorkQueue(2);

/** The longest any one record's preparation may take, whatever its length: six hours. */
export const longestPreparation = 6 * 3600;

/**
 * How long one record's preparation may take, in seconds: a minute, or four times the length its
 * file was probed to have (never what a project file claims), well beyond what a proxy of a long
 * video takes, and never more than `longestPreparation`. A file that never ends or a stuck job
 * would otherwise hold one of the queue's two places until the program closes.
 */
export function preparationTimeLimit(probedDuration: number): number {
  return Math.min(longestPreparation, Math.max(60, 4 * probedDuration));
}

export function tooLongMessage(name: string, seconds: number): string {
  return `Preparing "${name}" took more than ${Math.round(seconds)} seconds and was stopped. ` +
    'Check that the file is complete and on a working disk, then add it again.';
}

export function notAFileMessage(name: string): string {
  return `"${name}" is not a file Tesselon can read (it is a pipe or a device). Remove it and add the file itself.`;
}

async function deriveFiles(store: EditorStore, media: Media, run: RunJob): Promise<void> {
  const info = await toolsInfo();
  if (!inShell) {
    // Nothing can be derived in a plain browser.
    store.updateMedia(media.id, { status: 'ready' });
    return;
  }
  if (media.kind === 'image') {
    await prepareImage(store, media, info.cache, run);
  } else if (media.kind === 'video') {
    await prepareVideo(store, media, info.cache, info.encoders, run);
    if (media.hasAudio) await prepareWaveform(store, media, info.cache, run);
  } else {
    await prepareWaveform(store, media, info.cache, run);
  }
}

async function prepareRecord(store: EditorStore, media: Media): Promise<void> {
  const jobs = jobScope();
  const limit = preparationTimeLimit(media.duration);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<'late'>((done) => {
    timer = setTimeout(() => done('late'), limit * 1000);
  });
  try {
    if ((await Promise.race([deriveFiles(store, media, jobs.run), late])) === 'late') {
      jobs.stop();
      store.updateMedia(media.id, { status: 'failed' });
      toast(tooLongMessage(media.name, limit), 'bad');
    }
  } catch (error) {
    if (isNotRegularFile(error)) {
      store.updateMedia(media.id, { status: 'failed' });
      toast(notAFileMessage(media.name), 'bad');
      return;
    }
    if (error instanceof MediaRefused) {
      store.updateMedia(media.id, { status: 'failed' });
      toast(error.message, 'bad', 15_000);
      return;
    }
    // A video still plays from its own file; a picture or sound without its files cannot be used.
    store.updateMedia(media.id, { status: media.kind === 'video' ? 'ready' : 'failed' });
  } finally {
    clearTimeout(timer);
  }
}

/** Queues the preparation of the record as it is now, whose results go to that store; returns at once. */
export function prepareMedia(store: EditorStore, media: Media): void {
  const snapshot = { ...media };
  preparationQueue.add(() => prepareRecord(store, snapshot));
}

/** The derived file whose absence means the record must be prepared again. */
export function keyFile(media: Media): string | undefined {
  if (media.kind === 'image') return media.work;
  if (media.kind === 'video') return isMobile ? media.thumb : media.proxy;
  return media.wave;
}

/** Prepares again every media record of the current project whose key file has gone. */
export async function reprepareMissing(store: EditorStore): Promise<void> {
  for (const media of store.getState().project.media) {
    const key = keyFile(media);
    if (key && (await fileExists(key))) continue;
    // The project may have changed while the host answered.
    const current = findMedia(store.getState().project, media.id);
    if (!current) continue;
    store.updateMedia(media.id, { status: 'processing' });
    try {
      prepareMedia(store, await withProbedFacts({ ...current, status: 'processing' }));
    } catch (error) {
      if (!(error instanceof MediaRefused)) throw error;
      store.updateMedia(media.id, { status: 'failed' });
      toast(error.message, 'bad', 15_000);
    }
  }
}

/**
 * A record read from a project says what its file was when it was saved, and a project file is
 * outside input: preparation takes the size (a picture's file may have changed since) and the
 * length (which sets the time limit and how much is read) from the file as it is now. Unknown (0)
 * when it cannot be probed, and preparation finds out itself. Throws `MediaRefused` for a file
 * that is a playlist.
 */
async function withProbedFacts(media: Media): Promise<Media> {
  let probed: Media;
  try {
    probed = mediaFromProbe(await probeFile(media.path), media.path);
  } catch (error) {
    if (error instanceof MediaRefused) throw error;
    return media.kind === 'image' ? { ...media, width: 0, height: 0 } : { ...media, duration: 0 };
  }
  return media.kind === 'image' ? { ...media, width: probed.width, height: probed.height } : { ...media, duration: probed.duration };
}

export type GeneratedMediaFields = Pick<
  Media,
  'path' | 'name' | 'kind' | 'duration' | 'width' | 'height' | 'rotation' | 'fps' | 'hasAudio'
> & { template?: string };

/** Adds media the program made itself as one undoable step and queues its preparation. */
export function addGeneratedMedia(store: EditorStore, fields: GeneratedMediaFields): Media {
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
  store.commit((project) => appendMedia(project, [media]));
  prepareMedia(store, media);
  return media;
}
