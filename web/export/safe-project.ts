// A project as the export graph may read it. The graph is text that FFmpeg parses, and a damaged
// or crafted project file could otherwise put ":", ";", "[" or "'" into it through a transition
// kind, a colour or a "number" and so change the graph's structure. Every value that reaches
// filter text is checked here: ids against their catalogues, colours as "#" and six hex digits,
// numbers finite; anything else becomes the field's default.
import type { AudioItem, MainClip, Media, Project, TextItem, OverlayItem } from '../model/project';
import { isLocalPath } from '../model/local-files';
import {
  clipFields, defaultsOf, mediaFields, overlayFields, projectFields, repairRecord, soundFields, textFields, type Schema,
} from '../model/record-fields';

type Loose = Record<string, unknown>;

const list = (value: unknown): Loose[] =>
  Array.isArray(value) ? value.filter((x): x is Loose => typeof x === 'object' && x !== null && !Array.isArray(x)) : [];
const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** The record with every field its table names of the field's kind, else the default's value. */
const safe = <T>(schema: Schema, value: Loose, defaults: object = defaultsOf(schema)): T =>
  repairRecord(schema, value, defaults as never).record as T;

function safeMedia(m: Loose, movie: { width: number; height: number }): Media | null {
  if (!mediaFields.kind.holds(m.kind)) return null;
  const media = safe<Media>(mediaFields, m, { ...defaultsOf(mediaFields), hasAudio: false });
  return {
    ...media,
    id: text(m.id),
    duration: Math.max(0, media.duration),
    // Only the shape matters (overlays); a size that cannot be read takes the movie's shape.
    width: media.width > 0 ? media.width : movie.width,
    height: media.height > 0 ? media.height : movie.height,
    // A working copy that is not a local file is passed over for the media's own path.
    work: typeof m.work === 'string' && isLocalPath(m.work) ? m.work : undefined,
  };
}

function safeClip(c: Loose): MainClip {
  const start = clipFields.in.holds(c.in) ? (c.in as number) : 0;
  // A clip without an out point lasts as long as a new photo.
  const clip = safe<MainClip>(clipFields, c, { ...defaultsOf(clipFields), out: start + clipFields.out.initial });
  return { ...clip, mediaId: text(c.mediaId) };
}

function safeAudio(a: Loose, media: readonly Media[]): AudioItem {
  const track = a.track === 'voice' ? 'voice' : 'music';
  const source = media.find((m) => m.id === a.mediaId);
  const sound = safe<AudioItem>(soundFields[track], a, { ...defaultsOf(soundFields[track]), duration: source?.duration ?? 0 });
  return { ...sound, mediaId: text(a.mediaId) };
}

/** The project with every value the export graph writes checked, and records it cannot read dropped. */
export function exportableProject(project: Project): Project {
  const p = project as unknown as Loose;
  const settings = safe<Project>(projectFields, p);
  const media = list(p.media).flatMap((m) => safeMedia(m, settings) ?? []);
  return {
    ...settings,
    media,
    main: list(p.main).map(safeClip),
    texts: list(p.texts).map((t) => ({ ...safe<TextItem>(textFields, t), id: text(t.id) })),
    overlays: list(p.overlays).map((o) => ({ ...safe<OverlayItem>(overlayFields, o), mediaId: text(o.mediaId) })),
    audio: list(p.audio).map((a) => safeAudio(a, media)),
  };
}
