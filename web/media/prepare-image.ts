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
import { conversionArgs, decoderComplained, pictureCopyArgs } from './prepare-args';
import { dataUrlPayload, loadImage, releaseCanvas, scaledCanvas } from './picture';
import { scaledSize } from './picture-size';
import { blobDataUrl } from './blob-data-url';
import { isNotRegularFile } from './not-regular';
import { scalePictureOffThread, type ScaledPicture } from './picture-workers';
import type { EditorStore } from '../model/store';
import { isCancelled, type RunJob } from './job-scope';
import { workFileEndings } from '../model/local-files';
import { toast } from '../model/toasts';
import { pictureHeaderSize, type PictureHeader, type PixelSize } from '../render/picture-header';
import { fileHead } from './file-head';
import { pictureKind, type PictureKind } from '../export/picture-kind';
import { damagedPictureMessage, isTooLarge, largestPagePixels, pictureTooLargeMessage } from './picture-limits';
import { MediaRefused } from './refused';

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
async function copyWithFfmpeg(media: Media, folder: string, png: boolean, run: RunJob, strict: boolean, kind: PictureKind | null): Promise<PreparedPicture> {
  const work = { path: workingCopyPath(folder, media), ...scaledSize(media.width, media.height, workingCopyLongestSide) };
  const thumb = {
    // Read back once into the record, then removed: the file itself is not used again.
    path: workFilePath(folder, media.id, png ? '_thumb.png' : workFileEndings.thumb),
    ...scaledSize(media.width, media.height, thumbnailLongestSide),
  };
  try {
    await run(pictureCopyArgs({ input: media.path, work, thumb, png, strict, kind }));
    return { work: work.path, width: work.width, height: work.height, thumb: await fileDataUrl(thumb.path, png ? 'image/png' : 'image/jpeg') };
  } finally {
    await removeWorkFile(thumb.path).catch(() => undefined);
  }
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));
const mustStop = (error: unknown) => isCancelled(error) || isNotRegularFile(error);

/**
 * FFmpeg's copy, decoding strictly first. A picture FFmpeg's decoder complains about is damaged (a
 * JPEG or PNG cut short decodes in part, the rest a flat colour): it is then copied as far as it
 * goes, and the user is told. Null when FFmpeg cannot copy it at all.
 */
async function copyWithFfmpegChecked(media: Media, folder: string, png: boolean, run: RunJob, kind: PictureKind | null): Promise<{ picture: PreparedPicture | null; damaged: boolean }> {
  try {
    return { picture: await copyWithFfmpeg(media, folder, png, run, true, kind), damaged: false };
  } catch (error) {
    if (mustStop(error)) throw error;
    const damaged = decoderComplained(errorText(error));
    try {
      return { picture: await copyWithFfmpeg(media, folder, png, run, false, kind), damaged };
    } catch (again) {
      if (mustStop(again)) throw again;
      return { picture: null, damaged };
    }
  }
}

/** The larger of the probe's size and the header's, with the header's samples: a crafted file must
 * not pass on the smaller claim. */
function statedSize(media: Media, header: PictureHeader | null): PixelSize | PictureHeader | null {
  const probed = media.width > 0 && media.height > 0 ? { width: media.width, height: media.height } : null;
  if (!probed || !header) return probed ?? header;
  return probed.width * probed.height >= header.width * header.height ? { ...header, ...probed } : header;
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

/**
 * Scales the picture, or a JPEG conversion of it when the web view cannot decode it. The web view
 * decodes only a picture whose header states a size it can hold; any other is converted (and
 * scaled down) by FFmpeg first.
 */
async function scaleDecodable(media: Media, folder: string, png: boolean, run: RunJob, size: PixelSize | null, kind: PictureKind | null): Promise<ScaledPicture> {
  if (size && size.width * size.height <= largestPagePixels) {
    try {
      return await scalePicture(mediaUrl(media.path), png);
    } catch {
      // converted below
    }
  }
  const converted = workFilePath(folder, media.id, '_conv.jpg');
  if (isMobile) {
    await deviceCall('to_jpeg', { path: media.path, out: converted });
    return scalePicture(mediaUrl(converted), png);
  }
  // The conversion is only read here: it goes once the picture is scaled, or has failed to be.
  try {
    await run(conversionArgs(media.path, converted, workingCopyLongestSide, kind));
    return await scalePicture(mediaUrl(converted), png);
  } finally {
    await removeWorkFile(converted).catch(() => undefined);
  }
}

/** Both files made in the page, the working copy then written through the host. */
async function scaleWithPage(media: Media, folder: string, png: boolean, run: RunJob, size: PixelSize | null, kind: PictureKind | null): Promise<PreparedPicture> {
  const scaled = await scaleDecodable(media, folder, png, run, size, kind);
  const work = workingCopyPath(folder, media);
  await writeBase64(work, scaled.work);
  return { work, thumb: scaled.thumb, width: scaled.width, height: scaled.height };
}

/**
 * The working copy and thumbnail, and whether the picture is damaged. Its size is read before
 * anything decodes it, from the probe and from the file's own header: a picture larger than the
 * program can frame is refused (a decompression bomb would otherwise be decoded whole).
 */
async function preparePicture(media: Media, folder: string, run: RunJob): Promise<PreparedPicture & { damaged: boolean }> {
  const head = await fileHead(media.path);
  const size = statedSize(media, pictureHeaderSize(head));
  const kind = pictureKind(head);
  if (size && isTooLarge(size)) throw new MediaRefused(pictureTooLargeMessage(media.name, size));
  const png = keepsTransparency(media.path);
  let damaged = false;
  if (!isMobile && media.width > 0 && media.height > 0) {
    const copy = await copyWithFfmpegChecked(media, folder, png, run, kind);
    if (copy.picture) return { ...copy.picture, damaged: copy.damaged };
    damaged = copy.damaged;
  }
  return { ...(await scaleWithPage(media, folder, png, run, size, kind)), damaged };
}

export async function prepareImage(store: EditorStore, media: Media, folder: string, run: RunJob = runFfmpeg): Promise<void> {
  const { damaged, ...picture } = await preparePicture(media, folder, run);
  store.updateMedia(media.id, { ...picture, status: 'ready' });
  if (damaged) toast(damagedPictureMessage(media.name), 'bad', 15_000);
}
