// The formats an export can be written in, and which of them carry a picture or sound.

export interface Codec {
  id: string;
  /** Shown in the export dialog's format list. */
  name: string;
  /** File types; the first is chosen when the user picks this format. */
  containers: readonly string[];
  audio: boolean;
  video: boolean;
}

export const codecs: readonly Codec[] = [
  { id: 'h264', name: 'H.264 (plays everywhere)', containers: ['mp4', 'mov', 'mkv'], audio: true, video: true },
  { id: 'hevc', name: 'HEVC / H.265 (smaller)', containers: ['mp4', 'mov', 'mkv'], audio: true, video: true },
  { id: 'av1', name: 'AV1 (newest, smallest)', containers: ['mp4', 'mkv', 'webm'], audio: true, video: true },
  { id: 'vp9', name: 'VP9 (web)', containers: ['webm', 'mkv'], audio: true, video: true },
  { id: 'prores', name: 'ProRes 422 HQ (master)', containers: ['mov'], audio: true, video: true },
  { id: 'gif', name: 'GIF (animation)', containers: ['gif'], audio: false, video: true },
  { id: 'mp3', name: 'MP3 audio', containers: ['mp3'], audio: true, video: false },
  { id: 'aac', name: 'AAC audio', containers: ['m4a'], audio: true, video: false },
  { id: 'wav', name: 'WAV audio', containers: ['wav'], audio: true, video: false },
];

export function isAudioOnlyCodec(codecId: string): boolean {
  return codecId === 'mp3' || codecId === 'wav' || codecId === 'aac';
}
