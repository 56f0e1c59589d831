// A picture's working copy (at most 5000 pixels on its longest side) and its thumbnail (a JPEG
// data URL kept in the record). Pictures the web view cannot decode are converted first.
import type { Media } from '../model/project';
import { keepsTransparency } from '../export/literal-picture';
import { isMobile } from '../bridge/platform';
import { mediaUrl, workFilePath } from '../bridge/paths';
import { runFfmpeg } from '../bridge/ffmpeg';
import { deviceCall } from '../bridge/device-plugin';
import { writeBase64 } from '../bridge/commands';
import { conversionArgs } from './prepare-args';
import { dataUrlPayload, loadImage, releaseCanvas, scaledCanvas } from './picture';
import { updateMedia } from '../model/store';

export const workingCopyLongestSide = 5000;
export const thumbnailLongestSide = 320;

/** Kinds that may hold transparency keep it in a PNG working copy. */
export { keepsTransparency };

export function workingCopyPath(folder: string, media: Pick<Media, 'id' | 'path'>): string {
  return workFilePath(folder, media.id, `_work.${keepsTransparency(media.path) ? 'png' : 'jpg'}`);
}

async function decodablePicture(media: Media, folder: string): Promise<HTMLImageElement> {
  try {
    return await loadImage(mediaUrl(media.path));
  } catch {
    const converted = workFilePath(folder, media.id, '_conv.jpg');
    if (isMobile) await deviceCall('to_jpeg', { path: media.path, out: converted });
    else await runFfmpeg(conversionArgs(media.path, converted));
    return loadImage(mediaUrl(converted));
  }
}

export async function prepareImage(media: Media, folder: string): Promise<void> {
  const picture = await decodablePicture(media, folder);
  const { naturalWidth: width, naturalHeight: height } = picture;

  const work = scaledCanvas(picture, width, height, workingCopyLongestSide);
  const workPath = workingCopyPath(folder, media);
  const encoded = keepsTransparency(media.path) ? work.toDataURL('image/png') : work.toDataURL('image/jpeg', 0.93);
  const size = { width: work.width, height: work.height };
  const thumbCanvas = scaledCanvas(picture, width, height, thumbnailLongestSide);
  const thumb = thumbCanvas.toDataURL('image/jpeg', 0.8);
  releaseCanvas(work);
  releaseCanvas(thumbCanvas);
  await writeBase64(workPath, dataUrlPayload(encoded));
  updateMedia(media.id, { work: workPath, thumb, ...size, status: 'ready' });
}
