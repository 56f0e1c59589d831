// One still of the movie, drawn for the upload kit's thumbnail: the clip playing at that moment
// (a transition in progress is not shown), the picture-in-picture items and the texts, each text
// fully shown rather than in its closing animation.
import type { Project } from '../model/project';
import { findMedia, layoutMain, mainAt, sourceTime } from '../model/timeline';
import { colourOr } from '../render/colour';
import { drawClipVisual } from '../render/draw-clip';
import { drawOverlay } from '../render/draw-overlay';
import { drawTextItem } from '../render/draw-text';
import { loadMediaFrame } from '../render/media-frames';

export async function renderStill(project: Project, time: number, width: number, height: number): Promise<HTMLCanvasElement> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('This web view cannot draw on a canvas');
  ctx.fillStyle = colourOr(project.background, '#000000');
  ctx.fillRect(0, 0, width, height);

  const playing = mainAt(layoutMain(project.main), time)?.a;
  const clipMedia = playing && findMedia(project, playing.clip.mediaId);
  if (playing && clipMedia) {
    const picture = await loadMediaFrame(clipMedia, sourceTime(playing, time));
    drawClipVisual(ctx, width, height, picture, playing.clip.visual, time - playing.start, playing.end - playing.start);
  }

  for (const item of project.overlays) {
    const media = findMedia(project, item.mediaId);
    if (!media || !(item.start <= time && time < item.start + item.duration)) continue;
    const picture = await loadMediaFrame(media, item.in + (time - item.start));
    drawOverlay(ctx, width, height, item, picture, time - item.start);
  }

  for (const item of project.texts) {
    if (!(item.start <= time && time < item.start + item.duration)) continue;
    drawTextItem(ctx, width, height, item, Math.min(time - item.start, item.duration / 2));
  }
  return canvas;
}
