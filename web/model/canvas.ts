// The movie sizes the movie panel offers.
export interface CanvasPreset {
  label: string;
  w: number;
  h: number;
  tip: string;
}

export const canvasPresets: readonly CanvasPreset[] = [
  { label: '4K UHD 16:9', w: 3840, h: 2160, tip: 'Best for YouTube, TV and most streaming sites' },
  { label: '1080p HD 16:9', w: 1920, h: 1080, tip: 'Smaller files, quicker to export' },
  { label: '1440p 16:9', w: 2560, h: 1440, tip: 'In-between quality, popular for gaming videos' },
  { label: '8K UHD 16:9', w: 7680, h: 4320, tip: 'Very large; only if you need it' },
  { label: 'DCI 4K 1.9:1', w: 4096, h: 2160, tip: 'Cinema 4K' },
  { label: 'Vertical 4K 9:16', w: 2160, h: 3840, tip: 'Shorts, Reels and TikTok at top quality' },
  { label: 'Vertical 1080 9:16', w: 1080, h: 1920, tip: 'Shorts, Reels, TikTok, Stories' },
  { label: 'Square 1:1', w: 2160, h: 2160, tip: 'Instagram and Facebook feed' },
  { label: 'Portrait 4:5', w: 1728, h: 2160, tip: 'Instagram feed, tallest allowed' },
  { label: 'Cinemascope 2.39:1', w: 3840, h: 1608, tip: 'Wide movie look' },
];
