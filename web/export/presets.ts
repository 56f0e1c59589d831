// The export destinations the export dialog offers: each row is a complete export setting.
import type { CodecId } from './codecs';

export interface ExportPreset {
  presetId: string;
  /** A hardware encoder may be used. */
  hardware: boolean;
  group: string;
  name: string;
  tip: string;
  /** Output size in pixels; 0 keeps the movie's (see outputSize). */
  width: number;
  height: number;
  /** Output frame rate; 0 keeps the movie's. */
  fps: number;
  codec: CodecId;
  /** File type and extension: one of the codec's containers. */
  container: string;
  /** kbit/s; 0 is automatic or unused. */
  videoKbps: number;
  /** kbit/s; 0 is the encoder's default or unused. */
  audioKbps: number;
  /** The destination's length limit in seconds. */
  maxSeconds?: number;
  /** The destination's file size limit in megabytes. */
  maxMB?: number;
}

/** An export preset as the export dialog edits it: a copy of a preset with the same keys. */
export type ExportSettings = ExportPreset;

/** A preset as written here: every preset may use a hardware encoder. */
type PresetEntry = Omit<ExportPreset, 'hardware'>;

const entries: readonly PresetEntry[] = [
  {
    presetId: 'yt-4k', group: 'YouTube', name: 'YouTube 4K',
    width: 3840, height: 2160, fps: 0, codec: 'h264', container: 'mp4', videoKbps: 45000, audioKbps: 384,
    tip: "3840x2160 H.264, 45 Mbps (68 Mbps at 50/60 fps), AAC 384 kbps. YouTube's recommended upload settings.",
  },
  {
    presetId: 'yt-4k-hevc', group: 'YouTube', name: 'YouTube 4K (smaller file, HEVC)',
    width: 3840, height: 2160, fps: 0, codec: 'hevc', container: 'mp4', videoKbps: 28000, audioKbps: 384,
    tip: 'Same 4K quality in about 40% less space. YouTube, Vimeo and most sites accept HEVC.',
  },
  {
    presetId: 'yt-1080', group: 'YouTube', name: 'YouTube 1080p',
    width: 1920, height: 1080, fps: 0, codec: 'h264', container: 'mp4', videoKbps: 10000, audioKbps: 384,
    tip: '1920x1080 H.264, 10 Mbps (15 at 50/60 fps). Quick to upload.',
  },
  {
    presetId: 'yt-shorts', group: 'YouTube', name: 'YouTube Shorts',
    width: 1080, height: 1920, fps: 0, codec: 'h264', container: 'mp4', videoKbps: 12000, audioKbps: 256, maxSeconds: 180,
    tip: 'Vertical 1080x1920. Shorts can be up to 3 minutes long.',
  },
  {
    presetId: 'ig-reels', group: 'Social', name: 'Instagram Reels / Stories',
    width: 1080, height: 1920, fps: 30, codec: 'h264', container: 'mp4', videoKbps: 10000, audioKbps: 256, maxSeconds: 180,
    tip: 'Vertical 1080x1920, H.264. Reels up to 3 minutes; Stories are cut into 60-second parts by Instagram.',
  },
  {
    presetId: 'ig-feed', group: 'Social', name: 'Instagram feed 4:5',
    width: 1080, height: 1350, fps: 30, codec: 'h264', container: 'mp4', videoKbps: 8000, audioKbps: 256,
    tip: '1080x1350 portrait: takes the most room in the feed.',
  },
  {
    presetId: 'tiktok', group: 'Social', name: 'TikTok',
    width: 1080, height: 1920, fps: 30, codec: 'h264', container: 'mp4', videoKbps: 10000, audioKbps: 256,
    tip: 'Vertical 1080x1920 H.264.',
  },
  {
    presetId: 'facebook', group: 'Social', name: 'Facebook 1080p',
    width: 1920, height: 1080, fps: 0, codec: 'h264', container: 'mp4', videoKbps: 10000, audioKbps: 256,
    tip: '1920x1080 H.264. Facebook also takes 4K. Use YouTube 4K for that.',
  },
  {
    presetId: 'fb-square', group: 'Social', name: 'Facebook / Instagram square',
    width: 1080, height: 1080, fps: 30, codec: 'h264', container: 'mp4', videoKbps: 8000, audioKbps: 256,
    tip: '1080x1080 for feeds',
  },
  {
    presetId: 'x', group: 'Social', name: 'X (Twitter)',
    width: 1920, height: 1080, fps: 30, codec: 'h264', container: 'mp4', videoKbps: 8000, audioKbps: 192, maxSeconds: 140, maxMB: 512,
    tip: '1920x1080 H.264, max 512 MB. Standard accounts are limited to 2 min 20 s.',
  },
  {
    presetId: 'linkedin', group: 'Social', name: 'LinkedIn',
    width: 1920, height: 1080, fps: 30, codec: 'h264', container: 'mp4', videoKbps: 8000, audioKbps: 192, maxSeconds: 600,
    tip: '1920x1080 H.264, up to 10 minutes from a computer.',
  },
  {
    presetId: 'whatsapp', group: 'Social', name: 'WhatsApp / messaging',
    width: 1280, height: 720, fps: 30, codec: 'h264', container: 'mp4', videoKbps: 2500, audioKbps: 128,
    tip: '720p small file that sends quickly',
  },
  {
    presetId: 'vimeo-4k', group: 'Streaming & pro', name: 'Vimeo 4K',
    width: 3840, height: 2160, fps: 0, codec: 'h264', container: 'mp4', videoKbps: 50000, audioKbps: 320,
    tip: '3840x2160 H.264 at a high bitrate',
  },
  {
    presetId: 'stream-master', group: 'Streaming & pro', name: 'Master file 4K (ProRes 422 HQ)',
    width: 3840, height: 2160, fps: 0, codec: 'prores', container: 'mov', videoKbps: 0, audioKbps: 0,
    tip: 'Near-lossless .mov for distributors, film festivals, streaming-platform delivery or further editing. Very large files.',
  },
  {
    presetId: 'archive-hevc', group: 'Streaming & pro', name: 'Archive 4K HEVC (high quality)',
    width: 0, height: 0, fps: 0, codec: 'hevc', container: 'mp4', videoKbps: 40000, audioKbps: 320,
    tip: 'Keeps 4K quality for your own library and TVs. About half the size of H.264.',
  },
  {
    presetId: 'av1-4k', group: 'Streaming & pro', name: 'AV1 4K (newest, smallest)',
    width: 3840, height: 2160, fps: 0, codec: 'av1', container: 'mp4', videoKbps: 20000, audioKbps: 320,
    tip: 'The newest codec: smallest files at the same quality. Slower to export without a recent graphics card.',
  },
  {
    presetId: 'tv-usb', group: 'Streaming & pro', name: 'TV / USB stick 1080p',
    width: 1920, height: 1080, fps: 0, codec: 'h264', container: 'mp4', videoKbps: 12000, audioKbps: 256,
    tip: 'Plays on almost every TV, console and media player',
  },
  {
    presetId: 'webm', group: 'Web', name: 'WebM VP9 (websites)',
    width: 1920, height: 1080, fps: 0, codec: 'vp9', container: 'webm', videoKbps: 0, audioKbps: 160,
    tip: 'Open web format for your own website',
  },
  {
    presetId: 'gif', group: 'Web', name: 'Animated GIF',
    width: 480, height: 0, fps: 15, codec: 'gif', container: 'gif', videoKbps: 0, audioKbps: 0,
    tip: '480 px wide, no sound. Keep it short.',
  },
  {
    presetId: 'mp3', group: 'Audio only', name: 'MP3 (soundtrack)',
    width: 0, height: 0, fps: 0, codec: 'mp3', container: 'mp3', videoKbps: 0, audioKbps: 320,
    tip: 'Just the sound, 320 kbps',
  },
  {
    presetId: 'wav', group: 'Audio only', name: 'WAV (lossless sound)',
    width: 0, height: 0, fps: 0, codec: 'wav', container: 'wav', videoKbps: 0, audioKbps: 0,
    tip: 'Uncompressed sound for podcasts or mastering',
  },
];

export const exportPresets: readonly ExportPreset[] = entries.map((entry) => ({ ...entry, hardware: true }));

export function findPreset(presetId: string): ExportPreset | undefined {
  return exportPresets.find((p) => p.presetId === presetId);
}
