// The export destinations the export dialog offers: each row is a complete export setting.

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
  /** A `codecs` id. */
  codec: string;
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

type Row = [
  presetId: string,
  group: string,
  name: string,
  width: number,
  height: number,
  fps: number,
  codec: string,
  container: string,
  videoKbps: number,
  audioKbps: number,
  tip: string,
  limits?: { maxSeconds?: number; maxMB?: number },
];

const rows: Row[] = [
  ['yt-4k', 'YouTube', 'YouTube 4K', 3840, 2160, 0, 'h264', 'mp4', 45000, 384,
    "3840x2160 H.264, 45 Mbps (68 Mbps at 50/60 fps), AAC 384 kbps. YouTube's recommended upload settings."],
  ['yt-4k-hevc', 'YouTube', 'YouTube 4K (smaller file, HEVC)', 3840, 2160, 0, 'hevc', 'mp4', 28000, 384,
    'Same 4K quality in about 40% less space. YouTube, Vimeo and most sites accept HEVC.'],
  ['yt-1080', 'YouTube', 'YouTube 1080p', 1920, 1080, 0, 'h264', 'mp4', 10000, 384,
    '1920x1080 H.264, 10 Mbps (15 at 50/60 fps). Quick to upload.'],
  ['yt-shorts', 'YouTube', 'YouTube Shorts', 1080, 1920, 0, 'h264', 'mp4', 12000, 256,
    'Vertical 1080x1920. Shorts can be up to 3 minutes long.', { maxSeconds: 180 }],
  ['ig-reels', 'Social', 'Instagram Reels / Stories', 1080, 1920, 30, 'h264', 'mp4', 10000, 256,
    'Vertical 1080x1920, H.264. Reels up to 3 minutes; Stories are cut into 60-second parts by Instagram.',
    { maxSeconds: 180 }],
  ['ig-feed', 'Social', 'Instagram feed 4:5', 1080, 1350, 30, 'h264', 'mp4', 8000, 256,
    '1080x1350 portrait: takes the most room in the feed.'],
  ['tiktok', 'Social', 'TikTok', 1080, 1920, 30, 'h264', 'mp4', 10000, 256, 'Vertical 1080x1920 H.264.'],
  ['facebook', 'Social', 'Facebook 1080p', 1920, 1080, 0, 'h264', 'mp4', 10000, 256,
    '1920x1080 H.264. Facebook also takes 4K. Use YouTube 4K for that.'],
  ['fb-square', 'Social', 'Facebook / Instagram square', 1080, 1080, 30, 'h264', 'mp4', 8000, 256,
    '1080x1080 for feeds'],
  ['x', 'Social', 'X (Twitter)', 1920, 1080, 30, 'h264', 'mp4', 8000, 192,
    '1920x1080 H.264, max 512 MB. Standard accounts are limited to 2 min 20 s.', { maxSeconds: 140, maxMB: 512 }],
  ['linkedin', 'Social', 'LinkedIn', 1920, 1080, 30, 'h264', 'mp4', 8000, 192,
    '1920x1080 H.264, up to 10 minutes from a computer.', { maxSeconds: 600 }],
  ['whatsapp', 'Social', 'WhatsApp / messaging', 1280, 720, 30, 'h264', 'mp4', 2500, 128,
    '720p small file that sends quickly'],
  ['vimeo-4k', 'Streaming & pro', 'Vimeo 4K', 3840, 2160, 0, 'h264', 'mp4', 50000, 320,
    '3840x2160 H.264 at a high bitrate'],
  ['stream-master', 'Streaming & pro', 'Master file 4K (ProRes 422 HQ)', 3840, 2160, 0, 'prores', 'mov', 0, 0,
    'Near-lossless .mov for distributors, film festivals, streaming-platform delivery or further editing. Very large files.'],
  ['archive-hevc', 'Streaming & pro', 'Archive 4K HEVC (high quality)', 0, 0, 0, 'hevc', 'mp4', 40000, 320,
    'Keeps 4K quality for your own library and TVs. About half the size of H.264.'],
  ['av1-4k', 'Streaming & pro', 'AV1 4K (newest, smallest)', 3840, 2160, 0, 'av1', 'mp4', 20000, 320,
    'The newest codec: smallest files at the same quality. Slower to export without a recent graphics card.'],
  ['tv-usb', 'Streaming & pro', 'TV / USB stick 1080p', 1920, 1080, 0, 'h264', 'mp4', 12000, 256,
    'Plays on almost every TV, console and media player'],
  ['webm', 'Web', 'WebM VP9 (websites)', 1920, 1080, 0, 'vp9', 'webm', 0, 160, 'Open web format for your own website'],
  ['gif', 'Web', 'Animated GIF', 480, 0, 15, 'gif', 'gif', 0, 0, '480 px wide, no sound. Keep it short.'],
  ['mp3', 'Audio only', 'MP3 (soundtrack)', 0, 0, 0, 'mp3', 'mp3', 0, 320, 'Just the sound, 320 kbps'],
  ['wav', 'Audio only', 'WAV (lossless sound)', 0, 0, 0, 'wav', 'wav', 0, 0, 'Uncompressed sound for podcasts or mastering'],
];

export const exportPresets: readonly ExportPreset[] = rows.map(
  ([presetId, group, name, width, height, fps, codec, container, videoKbps, audioKbps, tip, limits]) => ({
    presetId,
    hardware: true,
    group,
    name,
    tip,
    width,
    height,
    fps,
    codec,
    container,
    videoKbps,
    audioKbps,
    ...limits,
  }),
);

export function findPreset(presetId: string): ExportPreset | undefined {
  return exportPresets.find((p) => p.presetId === presetId);
}
