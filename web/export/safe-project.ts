// A project as the export graph may read it. The graph is text that FFmpeg parses, and a damaged
// or crafted project file could otherwise put ":", ";", "[" or "'" into it through a transition
// kind, a colour or a "number" and so change the graph's structure. Every value that reaches
// filter text is checked here: ids against their catalogues, colours as "#" and six hex digits,
// numbers finite; anything else becomes the field's default.
import type { AudioItem, ClipVisual, MainClip, Media, OverlayItem, Project, TextItem } from '../model/project';
import { colourOr } from '../model/colour';
import { isKnownMotion, knownFit, knownLook, knownTransition } from '../model/catalogues';
import { isLocalPath } from '../model/local-files';
import {
  clipFields, numberOr, overlayFields, overlayPhotoLength, photoLength, soundFields, titleLength, transitionFields, visualFields,
} from '../model/record-fields';

type Loose<T> = { [K in keyof T]?: unknown };

const num = (value: unknown, fallback: number) =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;
const positive = (value: unknown, fallback: number) => {
  const x = num(value, fallback);
  return x > 0 ? x : fallback;
};
const bool = (value: unknown, fallback: boolean) => (typeof value === 'boolean' ? value : fallback);
const text = (value: unknown) => (typeof value === 'string' ? value : '');
const list = <T>(value: unknown): Loose<T>[] =>
  Array.isArray(value) ? value.filter((x): x is Loose<T> => typeof x === 'object' && x !== null) : [];

function safeMedia(m: Loose<Media>, movie: { width: number; height: number }): Media | null {
  if (m.kind !== 'video' && m.kind !== 'image' && m.kind !== 'audio') return null;
  return {
    ...(m as Media),
    id: text(m.id),
    path: text(m.path),
    kind: m.kind,
    duration: Math.max(0, num(m.duration, 0)),
    // Only the shape matters (overlays); a size that cannot be read takes the movie's shape.
    width: positive(m.width, movie.width),
    height: positive(m.height, movie.height),
    hasAudio: bool(m.hasAudio, false),
    // A working copy that is not a local file is passed over for the media's own path.
    work: typeof m.work === 'string' && isLocalPath(m.work) ? m.work : undefined,
  };
}

function safeVisual(v: Loose<ClipVisual>): ClipVisual {
  const f = visualFields;
  return {
    rotate: [0, 90, 180, 270].includes(v.rotate as number) ? (v.rotate as number) : 0,
    straighten: numberOr(f.straighten, v.straighten),
    flipH: bool(v.flipH, false),
    flipV: bool(v.flipV, false),
    fit: knownFit(v.fit),
    zoom: numberOr(f.zoom, v.zoom),
    panX: numberOr(f.panX, v.panX),
    panY: numberOr(f.panY, v.panY),
    look: knownLook(v.look),
    brightness: numberOr(f.brightness, v.brightness),
    contrast: numberOr(f.contrast, v.contrast),
    saturation: numberOr(f.saturation, v.saturation),
    motion: isKnownMotion(v.motion) ? v.motion : 'none',
    stabilize: bool(v.stabilize, false),
  };
}

function safeClip(c: Loose<MainClip>): MainClip {
  const start = num(c.in, 0);
  const t = c.transition as Loose<NonNullable<MainClip['transition']>> | null | undefined;
  return {
    ...(c as MainClip),
    mediaId: text(c.mediaId),
    in: start,
    out: num(c.out, start + photoLength.initial),
    // Speed divides lengths and time bases: it must be a positive number.
    speed: positive(c.speed, clipFields.speed.initial),
    volume: numberOr(clipFields.volume, c.volume),
    mute: bool(c.mute, false),
    fadeIn: numberOr(clipFields.fadeIn, c.fadeIn),
    fadeOut: numberOr(clipFields.fadeOut, c.fadeOut),
    visual: safeVisual((typeof c.visual === 'object' && c.visual) || {}),
    transition: t && typeof t === 'object' ? { kind: knownTransition(t.kind), duration: numberOr(transitionFields.duration, t.duration) } : null,
  };
}

function safeText(t: Loose<TextItem>): TextItem {
  const style = (typeof t.style === 'object' && t.style) || {};
  return {
    ...(t as TextItem),
    id: text(t.id),
    start: num(t.start, 0),
    duration: numberOr(titleLength, t.duration),
    style: { ...(style as TextItem['style']) },
  };
}

function safeOverlay(o: Loose<OverlayItem>): OverlayItem {
  return {
    ...(o as OverlayItem),
    mediaId: text(o.mediaId),
    start: num(o.start, 0),
    in: num(o.in, 0),
    duration: num(o.duration, overlayPhotoLength),
    x: numberOr(overlayFields.x, o.x),
    y: numberOr(overlayFields.y, o.y),
    w: numberOr(overlayFields.w, o.w),
    opacity: numberOr(overlayFields.opacity, o.opacity),
    fade: numberOr(overlayFields.fade, o.fade),
    volume: numberOr(overlayFields.volume, o.volume),
  };
}

function safeAudio(a: Loose<AudioItem>, media: readonly Media[]): AudioItem {
  const track = a.track === 'music' ? 'music' : 'voice';
  const fields = soundFields[track];
  const source = media.find((m) => m.id === a.mediaId);
  return {
    ...(a as AudioItem),
    mediaId: text(a.mediaId),
    track,
    start: num(a.start, 0),
    in: num(a.in, 0),
    duration: num(a.duration, source?.duration ?? 0),
    volume: numberOr(fields.volume, a.volume),
    fadeIn: numberOr(fields.fadeIn, a.fadeIn),
    fadeOut: numberOr(fields.fadeOut, a.fadeOut),
    loop: bool(a.loop, false),
  };
}

/** The project with every value the export graph writes checked, and records it cannot read dropped. */
export function exportableProject(project: Project): Project {
  const p = project as Loose<Project>;
  const movie = { width: positive(p.width, 3840), height: positive(p.height, 2160) };
  const media = list<Media>(p.media).flatMap((m) => safeMedia(m, movie) ?? []);
  return {
    ...project,
    name: text(p.name),
    ...movie,
    fps: positive(p.fps, 30),
    background: colourOr(p.background, '#000000'),
    duckMusic: bool(p.duckMusic, true),
    normalize: bool(p.normalize, true),
    media,
    main: list<MainClip>(p.main).map(safeClip),
    texts: list<TextItem>(p.texts).map(safeText),
    overlays: list<OverlayItem>(p.overlays).map(safeOverlay),
    audio: list<AudioItem>(p.audio).map((a) => safeAudio(a, media)),
  };
}
