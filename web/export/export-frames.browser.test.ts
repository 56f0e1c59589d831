// A frame of the FFmpeg export beside the compositor's frame at the same time (Chromium, the
// no-filter path the program's own web view takes), for each look, fit and motion.
import { beforeAll, describe, expect, it } from 'vitest';
import { commands } from 'vitest/browser';
import type { ClipVisual, Media, Project } from '../model/project';
import { composeFrame } from '../render/compose-frame';
import { looks } from '../model/catalogues';
import { loadPicture } from '../render/media-frames';
import type { Picture } from '../render/picture';
import { placeholders } from '../tests/export-frames.shared';
import { buildExportGraph } from './export-graph';
import { clip, media, movie, request, settings } from './test-projects';

const W = 320;
const H = 180;
const picture = media('pic', 'image', { path: placeholders.picture, width: 270, height: 480 });
const clearPicture = media('clear', 'image', { path: placeholders.clearPicture, width: 270, height: 480 });
const fits = ['blur', 'fit', 'fill', 'stretch'] as const;

const cases: [string, Partial<ClipVisual>, Media?][] = [
  ...looks.map((l): [string, Partial<ClipVisual>] => [`look ${l.id}`, { look: l.id, fit: 'fill' }]),
  ...fits.map((fit): [string, Partial<ClipVisual>] => [`fit ${fit}`, { fit }]),
  ...(['zoom-in', 'zoom-out', 'pan-left', 'pan-right', 'pan-up', 'pan-down'] as const)
    .map((motion): [string, Partial<ClipVisual>] => [`motion ${motion}`, { motion, fit: 'fill' }]),
  ['turned, mirrored, levelled and zoomed', { rotate: 90, flipH: true, straighten: 6, zoom: 1.4, panX: 0.5, panY: -1, fit: 'fit' }],
  ['sliders with a look', { brightness: 0.15, contrast: 1.3, saturation: 1.6, look: 'warm', fit: 'fill' }],
  // Clear parts show the movie's background colour, as in the preview.
  ...fits.map((fit): [string, Partial<ClipVisual>, Media] => [`clear picture, fit ${fit}`, { fit }, clearPicture]),
  ...fits.map((fit): [string, Partial<ClipVisual>, Media] =>
    [`clear picture, fit ${fit} with a look`, { fit, look: 'warm', brightness: 0.1 }, clearPicture]),
];

// One two-second clip per case, joined by cuts; each is compared a tenth of the way in, where every
// motion has started and opposite motions are far apart. A motion is compared again at frames
// where its window sits between whole pixels, late in the clip, where a drift off its path shows.
const project: Project = movie({
  fps: 30,
  background: '#2a6fb0',
  media: [picture, clearPicture],
  main: cases.map(([, visual, source = picture], i) =>
    clip(source, { id: `m${i}`, out: 2, visual: { ...clip(source).visual, motion: 'none', ...visual } })),
});
const checks = cases.flatMap(([name], i) =>
  (name.startsWith('motion') ? [0.2, 1.1, 1.7] : [0.2]).map((into) => ({ name: `${name} at ${into} s`, time: 2 * i + into })));
const times = checks.map((c) => c.time);

let exported: Uint8Array[];
let pics: Record<string, Picture>;

beforeAll(async () => {
  const graph = buildExportGraph(request(project, {
    settings: settings('yt-1080', { width: W, height: H }),
    out: placeholders.out,
    graphPath: placeholders.graph,
  }));
  const result = await commands.exportFrames({ args: graph.args, graph: graph.graph, times });
  exported = result.frames.map((b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
  const load = async (url: string): Promise<Picture> => {
    const img = await loadPicture(url);
    return { el: img, w: img.naturalWidth, h: img.naturalHeight };
  };
  pics = { [picture.id]: await load(result.picture), [clearPicture.id]: await load(result.clearPicture) };
}, 300_000);

function previewFrame(t: number): Uint8ClampedArray {
  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = H;
  const ctx = canvas.getContext('2d', { willReadFrequently: true })!;
  const scratch = { a: document.createElement('canvas'), b: document.createElement('canvas') };
  const ready = composeFrame(ctx, { project, time: t, width: W, height: H, pictures: (_item, mediaId) => pics[mediaId], scratch, canvasFilters: false });
  expect(ready).toBe(true);
  return ctx.getImageData(0, 0, W, H).data;
}

/** Mean absolute difference per channel, in levels. */
function meanDifference(rgb: Uint8Array, rgba: Uint8ClampedArray): number {
  let sum = 0;
  for (let p = 0; p < W * H; p++) {
    for (let c = 0; c < 3; c++) sum += Math.abs(rgb[p * 3 + c] - rgba[p * 4 + c]);
  }
  return sum / (W * H * 3);
}

describe('an exported frame looks like the preview of the same moment', () => {
  // Measured: 0.4 to 2 levels, and 4 for the blurred backdrop, whose blur FFmpeg and the canvas
  // make differently. A clear picture: 1.6 to 5, most of it in its see-through box, which the
  // canvas and FFmpeg blend a few levels apart; before its background was kept out of its look and
  // its backdrop let through, 15 to 24. Neighbouring cases compared with each other differ by 3 (Warm and Golden
  // hour) to 90 levels, so the bounds tell the cases apart.
  it.each(checks.map(({ name }, k) => [name, k] as const))('%s', (name, k) => {
    const difference = meanDifference(exported[k], previewFrame(times[k]));
    expect(difference).toBeLessThan(name.startsWith('fit blur') ? 5 : name.startsWith('clear') ? 6 : 2.5);
  });
});
