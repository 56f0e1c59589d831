// Reads ffprobe's JSON (-show_format -show_streams) into a new Media record.
import type { Media, MediaKind } from '../model/project';
import { makeId } from '../model/ids';
import { baseName } from '../bridge/paths';
import { kindFromExtension } from './media-kinds';

export const unusableFileMessage = 'This file has no picture or sound Tesselon can use.';

interface ProbeStream {
  codec_type?: unknown;
  disposition?: { attached_pic?: unknown };
  duration?: unknown;
  width?: unknown;
  height?: unknown;
  avg_frame_rate?: unknown;
  side_data_list?: unknown;
  tags?: { rotate?: unknown };
}

interface ProbeFormat {
  duration?: unknown;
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

/** The display rotation, as a quarter turn: a display matrix of -90 means 90. */
function rotationOf(stream: ProbeStream): number {
  const sideData = Array.isArray(stream.side_data_list) ? stream.side_data_list : [];
  const entry = sideData.find((item) => isRecord(item) && typeof item.rotation === 'number');
  const raw = entry ? -(entry.rotation as number) : wholeNumber(stream.tags?.rotate);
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
  const length = decimal(format.duration ?? picture?.duration ?? '0');

  let kind: MediaKind | undefined = kindFromExtension(path);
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

  const rotation = picture ? rotationOf(picture) : 0;
  const turned = rotation === 90 || rotation === 270;
  const streamWidth = pixels(picture?.width);
  const streamHeight = pixels(picture?.height);
  return {
    id: makeId('media'),
    path,
    name: baseName(path),
    kind,
    duration: kind === 'image' ? 0 : length,
    width: turned ? streamHeight : streamWidth,
    height: turned ? streamWidth : streamHeight,
    rotation,
    fps: frameRateOf(picture),
    hasAudio: sound !== undefined,
    status: 'processing',
  };
}
