// One still of the movie, drawn for the upload kit's thumbnail: the clip playing at that moment
// (a transition in progress is not shown), the picture-in-picture items and the texts, each text
// fully shown rather than in its closing animation.
import type { Project } from '../model/project';
import { frameAt, titleAnimation } from '../model/frame';
import { drawClipVisual } from '../render/draw-clip';
import { drawOverlay } from '../render/draw-overlay';
import { drawTextItem } from '../render/draw-text';
import { loadMediaFrame } from '../media/media-frame';

export async function renderStill(project: Project, time: number, width: number, height: number): Promise<HTMLCanvasElement> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('This web view cannot draw on a canvas');
  const frame = frameAt(project, time);
  ctx.fillStyle = frame.background;
  ctx.fillRect(0, 0, width, height);

  const { clip } = frame;
  if (clip?.media) {
    const picture = await loadMediaFrame(clip.media, clip.sourceTime);
    drawClipVisual(ctx, width, height, picture, clip.clip.visual, clip.elapsed, clip.length);
  }

  for (const layer of frame.overlays) {
    const picture = await loadMediaFrame(layer.media, layer.sourceTime);
    drawOverlay(ctx, width, height, layer, picture);
  }

  for (const { item, elapsed } of frame.titles) {
    drawTextItem(ctx, width, height, item, titleAnimation(item, Math.min(elapsed, item.duration / 2)));
  }
  return canvas;
}
