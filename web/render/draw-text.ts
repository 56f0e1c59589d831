// Draws titles, labels and captions: word-wrapped, with outline, shadow, background box and letter
// spacing, animated at a time, or as the transparent picture the export lays over the movie.
import type { TextItem, TextStyle } from '../model/project';
import { styleFields, valueOr } from '../model/record-fields';
import type { Context2D } from './picture';
import type { TitleAnimation } from '../model/frame';
import { rgbaText, wrapLines } from './titles';
import { cssString } from '../model/css-string';

/** The canvas font text of a style at a text size of P pixels. */
export function titleFont(style: TextStyle, P: number): string {
  return `${style.italic ? 'italic ' : ''}${style.weight} ${P}px ${cssString(style.font)}, "Segoe UI", sans-serif`;
}

export function textSize(style: TextStyle, H: number): number {
  return Math.max(4, style.size * H);
}

// Web fonts load on demand; a title drawn before its face has arrived uses a fallback face. Ask
// for each font once, so that the next frames have it.
const requestedFonts = new Set<string>();
function requestFont(font: string): void {
  if (requestedFonts.has(font) || typeof document === 'undefined' || !document.fonts) return;
  requestedFonts.add(font);
  document.fonts.load(font).catch(() => requestedFonts.delete(font));
}

/** Draws the item fully visible at its resting place. */
export function drawText(ctx: Context2D, W: number, H: number, item: TextItem): void {
  const s = item.style;
  const P = textSize(s, H);
  // A value a damaged file left of the wrong kind is drawn as the field's default.
  const align = valueOr(styleFields.align, s.align);
  const colour = valueOr(styleFields.color, s.color);
  const outline = valueOr(styleFields.outline, s.outline);
  const box = valueOr(styleFields.box, s.box);
  const font = titleFont(s, P);
  requestFont(font);

  ctx.save();
  ctx.font = font;
  ctx.letterSpacing = `${(s.spacing * P).toFixed(1)}px`;
  ctx.textBaseline = 'middle';
  ctx.textAlign = align;

  const lines = wrapLines(ctx, s.uppercase ? item.text.toUpperCase() : item.text, 0.9 * W);
  const lh = 1.22 * P;
  const bw = Math.max(1, ...lines.map((line) => ctx.measureText(line).width));
  const bh = lh * lines.length;
  const x = s.x * W;
  const top = Math.max(0.2 * P, Math.min(s.y * H - bh / 2, H - bh - 0.2 * P));

  if (box) {
    const b = 0.35 * P;
    const left = align === 'center' ? x - bw / 2 : align === 'left' ? x : x - bw;
    ctx.fillStyle = rgbaText(box, s.boxOpacity);
    ctx.beginPath();
    ctx.roundRect(left - b, top - 0.6 * b, bw + 2 * b, bh + 1.2 * b, 0.18 * P);
    ctx.fill();
  }

  lines.forEach((line, i) => {
    const y = top + lh * (i + 0.5);
    if (outline) {
      ctx.lineJoin = 'round';
      ctx.lineWidth = s.outlineWidth * P * 2;
      ctx.strokeStyle = outline;
      ctx.strokeText(line, x, y);
    }
    if (s.shadow) {
      ctx.shadowColor = 'rgba(0,0,0,0.65)';
      ctx.shadowBlur = 0.12 * P;
      ctx.shadowOffsetX = 0;
      ctx.shadowOffsetY = 0.04 * P;
    }
    ctx.fillStyle = colour;
    ctx.fillText(line, x, y);
    // The next line's outline must not cast this shadow.
    ctx.shadowColor = 'transparent';
  });
  ctx.restore();
}

/** Draws the item as its animation has it at one moment (`titleAnimation`). */
export function drawTextItem(ctx: Context2D, W: number, H: number, item: TextItem, animation: TitleAnimation): void {
  if (!(animation.alpha > 0)) return;
  ctx.save();
  ctx.globalAlpha = animation.alpha;
  ctx.translate(animation.x * W, animation.y * H);
  drawText(ctx, W, H, item);
  ctx.restore();
}

/**
 * The item at rest on a transparent W x H picture, as PNG Base64 without the data-URL prefix.
 * Waits for the item's font first, so the export never shows a fallback face.
 */
export async function renderTextPng(W: number, H: number, item: TextItem): Promise<string> {
  const font = titleFont(item.style, textSize(item.style, H));
  await document.fonts.load(font, item.text).catch(() => undefined);
  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = H;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('This web view cannot draw on a canvas');
  drawText(ctx, W, H, item);
  const url = canvas.toDataURL('image/png');
  return url.slice(url.indexOf(',') + 1);
}
