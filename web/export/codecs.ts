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
  /** FFmpeg's video encoders for it in order of preference, of which the machine's list picks one. */
  encoderChoices: readonly string[];
  /** The video encoder every FFmpeg build has for it, used without asking the machine. */
  builtInEncoder?: string;
  /** The pixel format its picture is encoded in; GIF's palette picks its own. */
  pixelFormat?: string;
  /** Its sound; AAC where it names none. */
  sound?: SoundEncoding;
  /** Its sound in the containers where that differs. */
  soundIn?: Readonly<Record<string, SoundEncoding>>;
  /** FFmpeg's tag for the video stream. */
  videoTag?: string;
  /**
   * The picture's rate in kbit/s when it has no bit rate of its own, by the output's width: the
   * first entry whose width the output reaches. For the size estimate.
   */
  kbpsByWidth?: readonly (readonly [fromWidth: number, kbps: number])[];
  /** The picture's size in bits per pixel and frame when it has no bit rate: its size follows its pixels. For the size estimate. */
  bitsPerPixel?: number;
}

export interface SoundEncoding {
  encoder: string;
  /** Bit rate in kbit/s when the user leaves it automatic; none for uncompressed sound. */
  defaultKbps?: number;
  /**
   * The container the sound is written in when it is exported alone, to be joined with the
   * picture later, whatever the file's name.
   */
  aloneIn?: string;
}

// AAC starts with 1024 samples of encoder start-up. MP4 records them and a stream copy into the
// join carries that on into any container; Matroska drops it, and the copied sound would play
// 21 ms late. So AAC sound alone is MP4.
const aac: SoundEncoding = { encoder: 'aac', defaultKbps: 320, aloneIn: 'mp4' };
const opus: SoundEncoding = { encoder: 'libopus', defaultKbps: 160 };
/** What a container that cannot hold AAC carries instead. */
const containerSound: Readonly<Record<string, SoundEncoding>> = { webm: opus };

const videoFormat = { audio: true, video: true, qualityChoice: true, soundChoice: true, pieces: true, pixelFormat: 'yuv420p', sound: aac } as const;
const soundFormat = { audio: true, video: false, device: false, needsEncoder: false, qualityChoice: false, hardware: false, pieces: false, encoderChoices: [] } as const;

export const codecs = [
  { id: 'h264', name: 'H.264 (plays everywhere)', containers: ['mp4', 'mov', 'mkv'], ...videoFormat, device: true, needsEncoder: false, hardware: true,
    encoderChoices: ['h264_nvenc', 'h264_qsv', 'h264_amf', 'h264_videotoolbox', 'libx264', 'libopenh264', 'h264_mf'] },
  // hvc1 so that Apple players accept HEVC in MP4 and MOV.
  { id: 'hevc', name: 'HEVC / H.265 (smaller)', containers: ['mp4', 'mov', 'mkv'], ...videoFormat, device: true, needsEncoder: true, hardware: true,
    encoderChoices: ['hevc_nvenc', 'hevc_qsv', 'hevc_amf', 'hevc_videotoolbox', 'libx265', 'hevc_mf'], videoTag: 'hvc1' },
  { id: 'av1', name: 'AV1 (newest, smallest)', containers: ['mp4', 'mkv', 'webm'], ...videoFormat, device: false, needsEncoder: true, hardware: true,
    encoderChoices: ['av1_nvenc', 'av1_qsv', 'av1_amf', 'libsvtav1'] },
  { id: 'vp9', name: 'VP9 (web)', containers: ['webm', 'mkv'], ...videoFormat, device: false, needsEncoder: true, hardware: false,
    encoderChoices: ['libvpx-vp9'], soundIn: { mkv: opus },
    // Without a bit rate it encodes at a constant quality: a 1080p, 30 fps slide show with motion came
    // out at about 0.01 (0.97 MB for 10 s, sound included), where 8000 kbit/s would have said 10 MB.
    bitsPerPixel: 0.01 },
  { id: 'prores', name: 'ProRes 422 HQ (master)', containers: ['mov'], ...videoFormat, device: false, needsEncoder: false, qualityChoice: false, hardware: false, soundChoice: false,
    encoderChoices: [], builtInEncoder: 'prores_ks', pixelFormat: 'yuv422p10le', sound: { encoder: 'pcm_s24le' },
    // 422 HQ has a fixed rate for a frame size: about 700 Mbit/s at 4K, 180 Mbit/s at 1080p.
    kbpsByWidth: [[3000, 700000], [0, 180000]] },
  { id: 'gif', name: 'GIF (animation)', containers: ['gif'], ...videoFormat, audio: false, device: false, needsEncoder: false, qualityChoice: false, hardware: false, soundChoice: false, pieces: false,
    encoderChoices: [], pixelFormat: undefined,
    // Slide shows with motion came out at about 0.6 (a 37 s, 480 x 270, 15 fps movie: 5.6 MB).
    bitsPerPixel: 0.6 },
  { id: 'mp3', name: 'MP3 audio', containers: ['mp3'], ...soundFormat, soundChoice: true, sound: { encoder: 'libmp3lame', defaultKbps: 320 } },
  { id: 'aac', name: 'AAC audio', containers: ['m4a'], ...soundFormat, soundChoice: true, sound: aac },
  { id: 'wav', name: 'WAV audio', containers: ['wav'], ...soundFormat, soundChoice: false, sound: { encoder: 'pcm_s16le' } },
] as const satisfies readonly Codec[];

export type CodecId = (typeof codecs)[number]['id'];

export function findCodec(codecId: string): (Codec & { id: CodecId }) | undefined {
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

/** The sound of a format in a container: the format's own there, or AAC unless the container cannot hold it. */
export function soundEncoding(codecId: string, container: string): SoundEncoding {
  const codec = findCodec(codecId);
  if (codec?.soundIn && Object.hasOwn(codec.soundIn, container)) return codec.soundIn[container];
  const own = codec?.sound ?? aac;
  return own === aac && Object.hasOwn(containerSound, container) ? containerSound[container] : own;
}

/** The pixel format a format's picture is encoded in; 4:2:0 where it names none. */
export function pixelFormatOf(codecId: string): string {
  return findCodec(codecId)?.pixelFormat ?? 'yuv420p';
}
