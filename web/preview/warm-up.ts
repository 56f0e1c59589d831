// The web view's first-use costs, paid before Play. WebKitGTK draws a canvas through the graphics
// card (software GL under Xvfb), and the first time a page draws each kind of layer (a large
// photo scaled smoothly, text with a shadow, two frames blended) it prepares that drawing for
// 0.1 to 0.75 s on the page's thread. The first Play of a page froze for that long. So when the
// preview mounts it composes a few frames of a small slide show off screen, at the preview's size
// and through the compositor itself, so that every kind of drawing it does is prepared.
import { newMainClip, newProject, newTextItem, type Media, type Project } from '../model/project';
import { composeFrame } from '../render/compose-frame';
import type { DrawOptions } from '../render/picture';
import { context2d } from '../render/scratch';
import { previewPictureSize } from './picture-at-preview-size';

/** What the warm-up drew: the canvas size and the movie times of its frames. */
export interface WarmUp {
  width: number;
  height: number;
  times: number[];
}

/** A photo of the warm-up's show, 3:2 like most cameras' so the blurred backdrop is drawn too. */
function warmPhoto(id: string): Media {
  return { id, path: '', name: id, kind: 'image', duration: 0, width: 3000, height: 2000, rotation: 0, fps: 30, hasAudio: false, status: 'ready' };
}

/**
 * The title's text: every letter and figure, since the web view prepares each glyph of a shadowed
 * text the first time it draws it (200 ms for a first title after the rest was warmed up).
 */
const warmText = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,:;!?\'"-&()';

/** Two photos with motion joined by a cross-fade, under a shadowed title. */
function warmProject(width: number, height: number): Project {
  const a = warmPhoto('warm-a');
  const b = warmPhoto('warm-b');
  return {
    ...newProject(),
    width,
    height,
    media: [a, b],
    main: [
      { ...newMainClip(a), id: 'warm-1', out: 3 },
      { ...newMainClip(b), id: 'warm-2', out: 3, transition: { kind: 'fade', duration: 1 } },
    ],
    texts: [{ ...newTextItem(0, warmText, { shadow: true }), id: 'warm-t', duration: 6 }],
  };
}

/**
 * Draws the warm-up frames on a canvas of `width` x `height` and reads a pixel back, which makes
 * the web view carry the drawing out now rather than at its next paint.
 */
export async function warmUpDrawing(width: number, height: number, drawOptions: DrawOptions): Promise<WarmUp> {
  const project = warmProject(width, height);
  const photo = previewPictureSize(3000, 2000);
  const source = document.createElement('canvas');
  source.width = photo.width;
  source.height = photo.height;
  const sctx = context2d(source);
  const gradient = sctx.createLinearGradient(0, 0, photo.width, photo.height);
  gradient.addColorStop(0, '#4a7fb0');
  gradient.addColorStop(1, '#d9a05b');
  sctx.fillStyle = gradient;
  sctx.fillRect(0, 0, photo.width, photo.height);
  // The preview draws photos as bitmaps: the warm-up draws one too.
  const bitmap = await createImageBitmap(source);
  source.width = source.height = 0;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const scratch = { a: document.createElement('canvas'), b: document.createElement('canvas') };
  const ctx = context2d(canvas);
  // Title fading in over the first photo, the cross-fade under the full title, the second photo alone.
  const times = [0.25, 2.5, 4];
  try {
    for (const time of times) {
      composeFrame(ctx, { project, time, width, height, pictures: () => ({ el: bitmap, w: bitmap.width, h: bitmap.height }), scratch, ...drawOptions });
      ctx.getImageData(0, 0, 1, 1);
    }
  } finally {
    bitmap.close();
    for (const c of [canvas, scratch.a, scratch.b]) c.width = c.height = 0;
  }
  return { width, height, times };
}

let pageWarmUp: Promise<WarmUp | null> | null = null;

/**
 * Warms the page's drawing up once, soon after the caller's first frame so that it does not delay
 * the window's first paint; null when it could not (the preview then pays as it draws).
 */
export function warmUpPage(width: number, height: number, drawOptions: DrawOptions): Promise<WarmUp | null> {
  pageWarmUp ??= new Promise<void>((resolve) => setTimeout(resolve, 50))
    .then(() => warmUpDrawing(width, height, drawOptions))
    .catch((error: unknown) => {
      console.warn('The preview could not prepare its drawing ahead:', error);
      return null;
    });
  return pageWarmUp;
}
