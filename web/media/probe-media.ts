// Reads ffprobe's JSON (-show_format -show_streams) into a new Media record.
import type { Media, MediaKind } from '../model/project';
import { makeId } from '../model/ids';
import { baseName } from '../bridge/paths';
import { kindFromExtension } from './media-kinds';
import { MediaRefused } from './refused';

export const unusableFileMessage = 'This file has no picture or sound Tesselon can use.';

/**
 * FFmpeg's readers of files that name other files or streams rather than holding media: an HLS
 * playlist without an end tag is read for ever, an ffconcat list may repeat one piece 20,000
 * times, an SDP file opens network streams. Such a file is refused whatever its name says.
 */
export const playlistFormats: readonly string[] = ['hls', 'applehttp', 'concat', 'dash', 'imf', 'sdp', 'rtsp', 'rtp'];

export function playlistMessage(name: string): string {
  return `"${name}" is a playlist that names other files, not a video or sound file. Add the files it names instead.`;
}

interface ProbeStream {
  codec_type?: unknown;
  disposition?: { attached_pic?: unknown };
  duration?: unknown;
  width?: unknown;
  height?: unknown;
  avg_frame_rate?: unknown;
  time_base?: unknown;
  side_data_list?: unknown;
  tags?: { rotate?: unknown };
}

interface ProbeFrame {
  media_type?: unknown;
  side_data_list?: unknown;
}

interface ProbeFormat {
  duration?: unknown;
  start_time?: unknown;
  format_name?: unknown;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A decimal number, or 0 when the value does not read as one. */
function decimal(value: unknown): number {
  const text = typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '';
  const number = text === '' ? NaN : Number(text);
  return Number.isFinite(number) ? number : 0;
}

function wholeNumber(value: unknown): number {
  if (typeof value === 'number' && Number.isInteger(value)) return value;
  return typeof value === 'string' && /^[+-]?\d+$/.test(value.trim()) ? Number(value.trim()) : 0;
}

function pixels(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.round(value) : 0;
}

/** The first side-data entry that gives a rotation, as a display matrix writes it. */
function sideDataRotation(sideData: unknown): number | undefined {
  const entry = (Array.isArray(sideData) ? sideData : []).find((item) => isRecord(item) && typeof item.rotation === 'number');
  return entry ? (entry.rotation as number) : undefined;
}

/**
 * The display rotation, as a quarter turn: a display matrix of -90 means 90. A photo keeps its
 * orientation in EXIF, which ffprobe reports on the first decoded frame rather than on the stream,
 * so that frame is asked when the stream says nothing.
 */
function rotationOf(stream: ProbeStream, firstFrame: ProbeFrame | undefined): number {
  const matrix = sideDataRotation(stream.side_data_list);
  const tag = stream.tags?.rotate;
  const raw = matrix !== undefined ? -matrix
    : tag !== undefined ? wholeNumber(tag)
    : -(sideDataRotation(firstFrame?.side_data_list) ?? 0);
  const quarter = Math.floor(raw / 90 + 0.5) * 90;
  return (((quarter % 360) + 360) % 360) || 0;
}

function frameRateOf(stream: ProbeStream | undefined): number {
  const text = typeof stream?.avg_frame_rate === 'string' ? stream.avg_frame_rate : '30/1';
  const [numerator, denominator] = text.split('/').map((part) => (part === undefined ? NaN : Number(part)));
  if (!denominator || !Number.isFinite(denominator) || !Number.isFinite(numerator)) return 30;
  const rate = Math.round((numerator / denominator) * 100) / 100;
  return rate > 0 && Number.isFinite(rate) ? rate : 30;
}

/** The units of the picture's and the sound's timestamps, where ffprobe gives them. */
function timeUnits(picture: ProbeStream | undefined, sound: ProbeStream | undefined): Pick<Media, 'pictureUnit' | 'soundUnit'> {
  const unit = (stream: ProbeStream | undefined) =>
    typeof stream?.time_base === 'string' && /^\d{1,12}\/\d{1,12}$/.test(stream.time_base) ? stream.time_base : undefined;
  const [pictureUnit, soundUnit] = [unit(picture), unit(sound)];
  return { ...(pictureUnit ? { pictureUnit } : {}), ...(soundUnit ? { soundUnit } : {}) };
}

/** Throws on a file with nothing usable (or on output that is not ffprobe's). */
export function mediaFromProbe(json: string, path: string): Media {
  const parsed: unknown = JSON.parse(json);
  if (!isRecord(parsed) || !Array.isArray(parsed.streams) || !isRecord(parsed.format)) {
    throw new Error(unusableFileMessage);
  }
  const streams = parsed.streams.filter(isRecord) as ProbeStream[];
  const format = parsed.format as ProbeFormat;
  const picture = streams.find(
    (s) => s.codec_type === 'video' && (s.disposition?.attached_pic === undefined || s.disposition.attached_pic === 0),
  );
  const sound = streams.find((s) => s.codec_type === 'audio');
  const frames = Array.isArray(parsed.frames) ? (parsed.frames.filter(isRecord) as ProbeFrame[]) : [];
  const firstPictureFrame = frames.find((f) => f.media_type === 'video');
  const length = decimal(format.duration ?? picture?.duration ?? '0');
  const formatNames = typeof format.format_name === 'string' ? format.format_name.split(',') : [];
  if (formatNames.some((name) => playlistFormats.includes(name))) throw new MediaRefused(playlistMessage(baseName(path)));

  let kind: MediaKind | undefined = kindFromExtension(path);
  // Voice notes and music often come in video containers (AAC in .mp4, Opus in .webm): without a
  // picture, a file named as a video is sound.
  if (kind === 'video' && !picture && sound) kind = 'audio';
  if (!kind) {
    const formatName = typeof format.format_name === 'string' ? format.format_name : '';
    if (picture) {
      const still = length <= 0.2 || formatName.includes('image2') || formatName.includes('_pipe');
      kind = still ? 'image' : 'video';
    } else if (sound) {
      kind = 'audio';
    }
  }
  if (!kind || (kind !== 'audio' && !picture) || (kind === 'audio' && !sound)) {
    throw new Error(unusableFileMessage);
  }

  // A sound record has no picture, even when the file holds one (a video named .mp3).
  const shown = kind === 'audio' ? undefined : picture;
  const rotation = shown ? rotationOf(shown, firstPictureFrame) : 0;
  const turned = rotation === 90 || rotation === 270;
  const streamWidth = pixels(shown?.width);
  const streamHeight = pixels(shown?.height);
  return {
    id: makeId('media'),
    path,
    name: baseName(path),
    kind,
    duration: kind === 'image' ? 0 : length,
    width: turned ? streamHeight : streamWidth,
    height: turned ? streamWidth : streamHeight,
    rotation,
    fps: frameRateOf(shown),
    hasAudio: sound !== undefined,
    // Only a video is read from a seek point (see export/clip-source).
    ...(kind === 'video' ? { clockStart: decimal(format.start_time), ...timeUnits(shown, sound) } : {}),
    status: 'processing',
  };
}
