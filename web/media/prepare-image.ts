// A picture's working copy (at most 5000 pixels on its longest side) and its thumbnail (a data URL
// kept in the record). The host's FFmpeg makes both from the picture in one run; where that fails
// (a kind FFmpeg cannot read, no size from the probe) or there is no FFmpeg (phones and tablets),
// the page makes them, on a worker thread where the web view can, and pictures the web view
// cannot decode are converted first.
import type { Media } from '../model/project';
import { keepsTransparency } from '../export/literal-picture';
import { isMobile } from '../bridge/platform';
import { mediaUrl, workFilePath } from '../bridge/paths';
import { runFfmpeg } from '../bridge/ffmpeg';
import { deviceCall } from '../bridge/device-plugin';
import { removeWorkFile, writeBase64 } from '../bridge/commands';
import { conversionArgs, pictureCopyArgs } from './prepare-args';
import { dataUrlPayload, loadImage, releaseCanvas, scaledCanvas } from './picture';
import { scaledSize } from './picture-size';
import { blobDataUrl } from './blob-data-url';
import { isNotRegularFile } from './not-regular';
import { scalePictureOffThread, type ScaledPicture } from './picture-workers';
import type { EditorStore } from '../model/store';
import { isCancelled, type RunJob } from './job-scope';
import { workFileEndings } from '../model/local-files';

export const workingCopyLongestSide = 5000;
export const thumbnailLongestSide = 320;

/** Kinds that may hold transparency keep it in a PNG working copy. */
export { keepsTransparency };

export function workingCopyPath(folder: string, media: Pick<Media, 'id' | 'path'>): string {
  return workFilePath(folder, media.id, keepsTransparency(media.path) ? workFileEndings.pngWork : workFileEndings.jpegWork);
}

/** What preparation records: the working copy's path and size, and the thumbnail's data URL. */
interface PreparedPicture {
  work: string;
  thumb: string;
  width: number;
  height: number;
}

/** A small file the media server serves, as a data URL of the given type. */
async function fileDataUrl(path: string, type: string): Promise<string> {
  const response = await fetch(mediaUrl(path));
  if (!response.ok) throw new Error('image');
  return blobDataUrl(new Blob([await response.blob()], { type }));
}

/** Both files made by FFmpeg, at the sizes the page would make (the probe's size is upright). */
async function copyWithFfmpeg(media: Media, folder: string, png: boolean, run: RunJob): Promise<PreparedPicture> {
  const work = { path: workingCopyPath(folder, media), ...scaledSize(media.width, media.height, workingCopyLongestSide) };
  const thumb = {
    // Read back once into the record, then removed: the file itself is not used again.
    path: workFilePath(folder, media.id, png ? '_thumb.png' : workFileEndings.thumb),
    ...scaledSize(media.width, media.height, thumbnailLongestSide),
  };
  try {
    await run(pictureCopyArgs({ input: media.path, work, thumb, png }));
    return { work: work.path, width: work.width, height: work.height, thumb: await fileDataUrl(thumb.path, png ? 'image/png' : 'image/jpeg') };
  } finally {
    await removeWorkFile(thumb.path).catch(() => undefined);
  }
}

/** The working copy and thumbnail made in the page: the fallback where workers cannot draw. */
async function scaleInPage(url: string, png: boolean): Promise<ScaledPicture> {
  const picture = await loadImage(url);
  const { naturalWidth: width, naturalHeight: height } = picture;
  const work = scaledCanvas(picture, width, height, workingCopyLongestSide);
  const encoded = png ? work.toDataURL('image/png') : work.toDataURL('image/jpeg', 0.93);
  const thumbCanvas = scaledCanvas(picture, width, height, thumbnailLongestSide);
  const scaled = { width: work.width, height: work.height, work: dataUrlPayload(encoded), thumb: png ? thumbCanvas.toDataURL('image/png') : thumbCanvas.toDataURL('image/jpeg', 0.8) };
  releaseCanvas(work);
  releaseCanvas(thumbCanvas);
  return scaled;
}

async function scalePicture(url: string, png: boolean): Promise<ScaledPicture> {
  const sizes = { workLongest: workingCopyLongestSide, thumbLongest: thumbnailLongestSide, png };
  return (await scalePictureOffThread(url, sizes)) ?? scaleInPage(url, png);
}

/** Scales the picture, or when the web view cannot decode it, a JPEG conversion of it. */
async function scaleDecodable(media: Media, folder: string, png: boolean, run: RunJob): Promise<ScaledPicture> {
  try {
    return await scalePicture(mediaUrl(media.path), png);
  } catch {
    const converted = workFilePath(folder, media.id, '_conv.jpg');
    if (isMobile) {
      await deviceCall('to_jpeg', { path: media.path, out: converted });
      return scalePicture(mediaUrl(converted), png);
    }
    // The conversion is only read here: it goes once the picture is scaled, or has failed to be.
    try {
      await run(conversionArgs(media.path, converted));
      return await scalePicture(mediaUrl(converted), png);
    } finally {
      await removeWorkFile(converted).catch(() => undefined);
    }
  }
}

/** Both files made in the page, the working copy then written through the host. */
async function scaleWithPage(media: Media, folder: string, png: boolean, run: RunJob): Promise<PreparedPicture> {
  const scaled = await scaleDecodable(media, folder, png, run);
  const work = workingCopyPath(folder, media);
  await writeBase64(work, scaled.work);
  return { work, thumb: scaled.thumb, width: scaled.width, height: scaled.height };
}

async function preparePicture(media: Media, folder: string, run: RunJob): Promise<PreparedPicture> {
  const png = keepsTransparency(media.path);
  if (!isMobile && media.width > 0 && media.height > 0) {
    try {
      return await copyWithFfmpeg(media, folder, png, run);
    } catch (error) {
      // A preparation stopped for taking too long, or a file that is not a file, ends here.
      if (isCancelled(error) || isNotRegularFile(error)) throw error;
    }
  }
  return scaleWithPage(media, folder, png, run);
}

export async function prepareImage(store: EditorStore, media: Media, folder: string, run: RunJob = runFfmpeg): Promise<void> {
  const picture = await preparePicture(media, folder, run);
  store.updateMedia(media.id, { ...picture, status: 'ready' });
}
