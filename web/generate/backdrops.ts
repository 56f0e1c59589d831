// Still backdrop pictures: twelve kinds of design, each painted by one pass of 2D canvas calls
// from a seed. Sizes scale with the shorter side and positions with the width and height, so a
// 240-pixel thumbnail shows the same design as the full-size picture.
import { hslaText } from './colour';
import { paletteFor, type Palette } from './palette';
import { seededRandom, type Generator } from './random';

export interface BackdropKind {
  readonly id: string;
  readonly name: string;
}

export const backdropKinds: readonly BackdropKind[] = [
  { id: 'mesh', name: 'Soft glow' },
  { id: 'bokeh', name: 'Bokeh lights' },
  { id: 'waves', name: 'Waves' },
  { id: 'triangles', name: 'Geometric' },
  { id: 'stripes', name: 'Stripes' },
  { id: 'sunburst', name: 'Sunburst' },
  { id: 'stars', name: 'Starfield' },
  { id: 'confetti', name: 'Confetti' },
  { id: 'dots', name: 'Dots' },
  { id: 'grid', name: 'Blueprint' },
  { id: 'hills', name: 'Hills' },
  { id: 'paper', name: 'Paper' },
];

/** The part of the 2D context the painters use. */
export type BackdropContext = Pick<
  CanvasRenderingContext2D,
  | 'fillStyle'
  | 'strokeStyle'
  | 'lineWidth'
  | 'globalCompositeOperation'
  | 'createLinearGradient'
  | 'createRadialGradient'
  | 'fillRect'
  | 'beginPath'
  | 'moveTo'
  | 'lineTo'
  | 'arc'
  | 'closePath'
  | 'fill'
  | 'stroke'
  | 'save'
  | 'restore'
  | 'translate'
  | 'rotate'
>;

// The painters' full circle; kept as the designs were first drawn, so seeds keep their look.
const turn = 6.283;

interface Painting {
  ctx: BackdropContext;
  W: number;
  H: number;
  /** The shorter side. */
  c: number;
  /** The diagonal. */
  D: number;
  r: Generator;
  palette: Palette;
  /** Palette colour i mod 4 with its lightness moved by dl (held to 4..96), at alpha a. */
  colour(i: number, a?: number, dl?: number): string;
}

function fillAll(p: Painting, style: string | CanvasGradient): void {
  p.ctx.fillStyle = style;
  p.ctx.fillRect(0, 0, p.W, p.H);
}

function disc(ctx: BackdropContext, x: number, y: number, radius: number): void {
  ctx.beginPath();
  ctx.arc(x, y, radius, 0, turn);
  ctx.fill();
}

function polygon(ctx: BackdropContext, points: readonly (readonly [number, number])[]): void {
  ctx.beginPath();
  ctx.moveTo(points[0][0], points[0][1]);
  for (const [x, y] of points.slice(1)) ctx.lineTo(x, y);
  ctx.closePath();
  ctx.fill();
}

function paintMesh(p: Painting): void {
  const { ctx, W, H, c, r } = p;
  for (let i = 0; i < 7; i++) {
    const x = r() * W;
    const y = r() * H;
    const radius = c * (0.35 + r() * 0.55);
    const glow = ctx.createRadialGradient(x, y, 0, x, y, radius);
    glow.addColorStop(0, p.colour(i, 0.75, 8));
    glow.addColorStop(1, p.colour(i, 0));
    fillAll(p, glow);
  }
}

function paintBokeh(p: Painting): void {
  const { ctx, W, H, c, r } = p;
  ctx.globalCompositeOperation = 'lighter';
  for (let i = 0; i < 70; i++) {
    const x = r() * W;
    const y = r() * H;
    // Two draws multiplied: many small discs, a few large ones.
    const R = c * (0.015 + r() * r() * 0.12);
    const a = 0.06 + r() * 0.22;
    const light = ctx.createRadialGradient(x, y, 0.55 * R, x, y, R);
    light.addColorStop(0, p.colour(2 + (i % 2), a, 20));
    light.addColorStop(0.9, p.colour(2 + (i % 2), 1.3 * a, 25));
    light.addColorStop(1, p.colour(3, 0));
    ctx.fillStyle = light;
    disc(ctx, x, y, R);
  }
  ctx.globalCompositeOperation = 'source-over';
}

function paintWaves(p: Painting): void {
  const { ctx, W, H, r } = p;
  const n = 5 + Math.floor(r() * 4);
  for (let i = 0; i < n; i++) {
    const y0 = H * (0.25 + (0.75 * i) / n);
    const A = H * (0.03 + r() * 0.07);
    const k = 1 + r() * 2.5;
    const phase = r() * 6.28;
    const points: [number, number][] = [[0, H]];
    for (let step = 0; step <= 120; step++) {
      const x = (step * W) / 120;
      const y = y0 + Math.sin((6.28 * k * x) / W + phase) * A + Math.sin((6.28 * k * 2.3 * x) / W + phase) * 0.3 * A;
      points.push([x, y]);
    }
    points.push([W, H]);
    ctx.fillStyle = p.colour(i, 0.55, 3 * i);
    polygon(ctx, points);
  }
}

function paintTriangles(p: Painting): void {
  const { ctx, W, H, r } = p;
  const n = 8 + Math.floor(r() * 8);
  const s = W / n;
  const h = 0.866 * s;
  // Rows and columns start at -1 so the corners are covered whatever the picture's shape.
  for (let j = -1; j < H / h + 1; j++) {
    for (let k = -1; k < 2 * n + 2; k++) {
      const x = (k * s) / 2;
      const y = j * h;
      ctx.fillStyle = p.colour(Math.floor(r() * 3), 0.25 + r() * 0.5, r() * 16 - 8);
      const pointsUp = (k + j) % 2 === 0;
      polygon(
        ctx,
        pointsUp
          ? [[x, y + h], [x + s / 2, y], [x + s, y + h]]
          : [[x, y], [x + s, y], [x + s / 2, y + h]],
      );
    }
  }
}

function paintStripes(p: Painting): void {
  const { ctx, W, H, c, D, r } = p;
  ctx.save();
  ctx.translate(W / 2, H / 2);
  ctx.rotate((r() - 0.5) * 1.6);
  const pitch = c * (0.04 + r() * 0.1);
  // Bars span the diagonal both ways, so any turn covers the corners.
  for (let x = -D; x < D; x += pitch) {
    ctx.fillStyle = p.colour(Math.floor(r() * 4), 0.5, r() * 10 - 5);
    ctx.fillRect(x, -D, pitch * (0.4 + r() * 0.6), 2 * D);
  }
  ctx.restore();
}

function paintSunburst(p: Painting): void {
  const { ctx, W, H, c, D, r } = p;
  const cx = W * (0.3 + r() * 0.4);
  const cy = H * (0.4 + r() * 0.5);
  const n = 14 + 2 * Math.floor(r() * 16);
  ctx.fillStyle = p.colour(2, 0.35, 6);
  for (let i = 0; i < n; i += 2) {
    ctx.beginPath();
    ctx.moveTo(cx, cy);
    ctx.arc(cx, cy, D, (turn * i) / n, (turn * (i + 1)) / n);
    ctx.closePath();
    ctx.fill();
  }
  const glow = ctx.createRadialGradient(cx, cy, 0, cx, cy, 0.5 * c);
  glow.addColorStop(0, p.colour(3, 0.8));
  glow.addColorStop(1, p.colour(3, 0));
  fillAll(p, glow);
}

function paintStars(p: Painting): void {
  const { ctx, W, H, c, r } = p;
  const { hue } = p.palette;
  const sky = ctx.createLinearGradient(0, 0, 0, H);
  sky.addColorStop(0, hslaText(hue, 60, 5));
  sky.addColorStop(1, hslaText(hue + 40, 55, 20));
  fillAll(p, sky);
  for (let i = 0; i < 500; i++) {
    const radius = c * 0.0012 * (0.4 + r() * r() * 3);
    ctx.fillStyle = `rgba(255,255,255,${0.3 + r() * 0.7})`;
    const x = r() * W;
    const y = r() * H;
    disc(ctx, x, y, radius);
  }
  for (let i = 0; i < 3; i++) {
    const x = r() * W;
    const y = r() * H;
    const radius = c * (0.3 + r() * 0.4);
    const nebula = ctx.createRadialGradient(x, y, 0, x, y, radius);
    nebula.addColorStop(0, hslaText(hue + 50 * i, 80, 55, 0.22));
    nebula.addColorStop(1, hslaText(hue, 80, 50, 0));
    fillAll(p, nebula);
  }
}

function paintConfetti(p: Painting): void {
  const { ctx, W, H, c, r } = p;
  const { hue } = p.palette;
  for (let i = 0; i < 260; i++) {
    ctx.save();
    ctx.translate(r() * W, r() * H);
    ctx.rotate(r() * turn);
    ctx.fillStyle = hslaText(hue + 60 * Math.floor(r() * 6), 85, 60, 0.9);
    const z = c * (0.008 + r() * 0.02);
    if (r() < 0.5) ctx.fillRect(-z, -z / 3, 2 * z, z / 1.5);
    else disc(ctx, 0, 0, 0.6 * z);
    ctx.restore();
  }
}

function paintDots(p: Painting): void {
  const { ctx, W, H, c, r } = p;
  const pitch = c * (0.035 + r() * 0.05);
  const corner = Math.hypot(W / 2, H / 2);
  for (let x = pitch / 2; x < W; x += pitch) {
    for (let y = pitch / 2; y < H; y += pitch) {
      // 0 at the centre, 1 in the corners: dots fade and shrink outwards.
      const d = Math.hypot(x - W / 2, y - H / 2) / corner;
      ctx.fillStyle = p.colour(3, 0.15 + 0.5 * (1 - d));
      disc(ctx, x, y, 0.33 * pitch * (1 - 0.7 * d));
    }
  }
}

function paintGrid(p: Painting): void {
  const { ctx, W, H, c, r } = p;
  ctx.strokeStyle = p.colour(3, 0.22);
  const pitch = c * (0.04 + r() * 0.04);
  const line = (i: number, from: [number, number], to: [number, number]) => {
    ctx.lineWidth = i % 5 === 0 ? c * 0.003 : c * 0.001;
    ctx.beginPath();
    ctx.moveTo(from[0], from[1]);
    ctx.lineTo(to[0], to[1]);
    ctx.stroke();
  };
  for (let i = 0; i * pitch < W; i++) line(i, [i * pitch, 0], [i * pitch, H]);
  for (let i = 0; i * pitch < H; i++) line(i, [0, i * pitch], [W, i * pitch]);
}

function paintHills(p: Painting): void {
  const { ctx, W, H, c, r } = p;
  const { hue, dark } = p.palette;
  const sun = ctx.createRadialGradient(0.7 * W, 0.35 * H, 0, 0.7 * W, 0.35 * H, 0.6 * c);
  sun.addColorStop(0, p.colour(3, 0.9));
  sun.addColorStop(0.12, p.colour(3, 0.5));
  sun.addColorStop(1, p.colour(3, 0));
  fillAll(p, sun);
  for (let i = 0; i < 5; i++) {
    const points: [number, number][] = [[0, H]];
    let y = H * (0.5 + 0.1 * i);
    for (let step = 0; step <= 40; step++) {
      y += (r() - 0.5) * 0.05 * H;
      points.push([(step * W) / 40, y]);
    }
    points.push([W, H]);
    ctx.fillStyle = hslaText(hue + 8 * i, 40, (dark ? 22 : 45) - 4 * i);
    polygon(ctx, points);
  }
}

function paintPaper(p: Painting): void {
  const { ctx, W, H, c, D, r } = p;
  const { hue, dark } = p.palette;
  fillAll(p, hslaText(hue, 25, dark ? 14 : 92));
  for (let i = 0; i < 1400; i++) {
    const a = r() * 0.04;
    ctx.fillStyle = dark ? `rgba(255,255,255,${a})` : `rgba(0,0,0,${a})`;
    ctx.fillRect(r() * W, r() * H, c * 0.02 * r(), c * 0.002);
  }
  const vignette = ctx.createRadialGradient(W / 2, H / 2, 0.3 * c, W / 2, H / 2, D / 2);
  vignette.addColorStop(0, 'rgba(0,0,0,0)');
  vignette.addColorStop(1, 'rgba(0,0,0,0.28)');
  fillAll(p, vignette);
}

const painters: Readonly<Record<string, (p: Painting) => void>> = {
  mesh: paintMesh,
  bokeh: paintBokeh,
  waves: paintWaves,
  triangles: paintTriangles,
  stripes: paintStripes,
  sunburst: paintSunburst,
  stars: paintStars,
  confetti: paintConfetti,
  dots: paintDots,
  grid: paintGrid,
  hills: paintHills,
  paper: paintPaper,
};

/** Paints the whole W x H area with the design of that kind and seed; a kind this version does
 * not know gets the base gradient alone. */
export function paintBackdrop(ctx: BackdropContext, W: number, H: number, kind: string, seed: number): void {
  const palette = paletteFor(seed);
  const p: Painting = {
    ctx,
    W,
    H,
    c: Math.min(W, H),
    D: Math.hypot(W, H),
    r: seededRandom(seed),
    palette,
    colour(i, a = 1, dl = 0) {
      const [h, s, l] = palette.colors[i % 4];
      return hslaText(h, s, Math.min(96, Math.max(4, l + dl)), a);
    },
  };
  const base = ctx.createLinearGradient(0, 0, W * (0.3 + p.r() * 0.7), H);
  base.addColorStop(0, p.colour(0));
  base.addColorStop(1, p.colour(1));
  fillAll(p, base);
  if (Object.hasOwn(painters, kind)) painters[kind](p);
}

/** The title colour that reads well on that backdrop. */
export function backdropTextColour(seed: number, kind: string): string {
  if (kind === 'stars') return '#ffffff';
  const { dark } = paletteFor(seed);
  if (kind === 'paper') return dark ? '#f4efe6' : '#2a2622';
  return dark ? '#ffffff' : '#14181f';
}

/** The backdrop as a JPEG (quality 0.95) at W x H: the Base64 payload, without a data-URL prefix. */
export function renderBackdropJpeg(W: number, H: number, kind: string, seed: number): string {
  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = H;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('This window cannot draw pictures.');
  paintBackdrop(ctx, W, H, kind, seed);
  const url = canvas.toDataURL('image/jpeg', 0.95);
  // A 4K canvas holds 33 MB until collected; a zero size gives it back now.
  canvas.width = 0;
  canvas.height = 0;
  return url.slice(url.indexOf(',') + 1);
}
