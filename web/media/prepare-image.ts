// A picture's working copy (at most 5000 pixels on its longest side) and its thumbnail (a JPEG
// data URL kept in the record), made on a worker thread where the web view can. Pictures the web
// view cannot decode are converted first.
import type { Media } from '../model/project';
import { keepsTransparency } from '../export/literal-picture';
import { isMobile } from '../bridge/platform';
import { mediaUrl, workFilePath } from '../bridge/paths';
import { runFfmpeg } from '../bridge/ffmpeg';
import { deviceCall } from '../bridge/device-plugin';
import { writeBase64 } from '../bridge/commands';
import { conversionArgs } from './prepare-args';
import { dataUrlPayload, loadImage, releaseCanvas, scaledCanvas } from './picture';
import { scalePictureOffThread, type ScaledPicture } from './picture-workers';
import type { EditorStore } from '../model/store';
import type { RunJob } from './job-scope';
import { workFileEndings } from '../model/local-files';

export const workingCopyLongestSide = 5000;
export const thumbnailLongestSide = 320;

/** Kinds that may hold transparency keep it in a PNG working copy. */
export { keepsTransparency };

export function workingCopyPath(folder: string, media: Pick<Media, 'id' | 'path'>): string {
  return workFilePath(folder, media.id, keepsTransparency(media.path) ? workFileEndings.pngWork : workFileEndings.jpegWork);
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
    if (isMobile) await deviceCall('to_jpeg', { path: media.path, out: converted });
    else await run(conversionArgs(media.path, converted));
    return scalePicture(mediaUrl(converted), png);
  }
}

export async function prepareImage(store: EditorStore, media: Media, folder: string, run: RunJob = runFfmpeg): Promise<void> {
  const scaled = await scaleDecodable(media, folder, keepsTransparency(media.path), run);
  const workPath = workingCopyPath(folder, media);
  await writeBase64(workPath, scaled.work);
  store.updateMedia(media.id, { work: workPath, thumb: scaled.thumb, width: scaled.width, height: scaled.height, status: 'ready' });
}
