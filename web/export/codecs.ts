// The formats an export can be written in, and what each of them carries and allows.

export interface Codec {
  id: string;
  /** Shown in the export dialog's format list. */
  name: string;
  /** File types; the first is chosen when the user picks this format. */
  containers: readonly string[];
  audio: boolean;
  video: boolean;
  /** Phones and tablets have an encoder for it. */
  device: boolean;
  /** Not every FFmpeg build can write it: offered only where an encoder is found. */
  needsEncoder: boolean;
  /** The user chooses its picture quality (bit rate) and encoder; GIF and ProRes have one way. */
  qualityChoice: boolean;
  /** A graphics card may encode it. */
  hardware: boolean;
  /** The user chooses its sound quality; WAV and ProRes carry uncompressed sound. */
  soundChoice: boolean;
  /** Written in pieces that are joined without encoding again. */
  pieces: boolean;
}

const videoFormat = { audio: true, video: true, qualityChoice: true, soundChoice: true, pieces: true } as const;
const soundFormat = { audio: true, video: false, device: false, needsEncoder: false, qualityChoice: false, hardware: false, pieces: false } as const;

export const codecs = [
  { id: 'h264', name: 'H.264 (plays everywhere)', containers: ['mp4', 'mov', 'mkv'], ...videoFormat, device: true, needsEncoder: false, hardware: true },
  { id: 'hevc', name: 'HEVC / H.265 (smaller)', containers: ['mp4', 'mov', 'mkv'], ...videoFormat, device: true, needsEncoder: true, hardware: true },
  { id: 'av1', name: 'AV1 (newest, smallest)', containers: ['mp4', 'mkv', 'webm'], ...videoFormat, device: false, needsEncoder: true, hardware: true },
  { id: 'vp9', name: 'VP9 (web)', containers: ['webm', 'mkv'], ...videoFormat, device: false, needsEncoder: true, hardware: false },
  { id: 'prores', name: 'ProRes 422 HQ (master)', containers: ['mov'], ...videoFormat, device: false, needsEncoder: false, qualityChoice: false, hardware: false, soundChoice: false },
  { id: 'gif', name: 'GIF (animation)', containers: ['gif'], ...videoFormat, audio: false, device: false, needsEncoder: false, qualityChoice: false, hardware: false, soundChoice: false, pieces: false },
  { id: 'mp3', name: 'MP3 audio', containers: ['mp3'], ...soundFormat, soundChoice: true },
  { id: 'aac', name: 'AAC audio', containers: ['m4a'], ...soundFormat, soundChoice: true },
  { id: 'wav', name: 'WAV audio', containers: ['wav'], ...soundFormat, soundChoice: false },
] as const satisfies readonly Codec[];

export type CodecId = (typeof codecs)[number]['id'];

export function findCodec(codecId: string): Codec | undefined {
  return codecs.find((c) => c.id === codecId);
}

/** Whether the format has this property; an unknown format has none. */
export function codecHas(codecId: string, property: 'device' | 'needsEncoder' | 'qualityChoice' | 'hardware' | 'soundChoice' | 'pieces'): boolean {
  return findCodec(codecId)?.[property] ?? false;
}

export function isAudioOnlyCodec(codecId: string): boolean {
  const codec = findCodec(codecId);
  return codec !== undefined && !codec.video;
}
