// The upload kit written beside the exported movies: a description with chapter times, the
// captions as SubRip and a thumbnail. Everything here is text arithmetic; the runner writes it.
import type { Project, TextItem } from '../model/project';
import { movieLength } from '../model/timeline';

const CRLF = '\r\n';

const pad = (n: number, digits = 2): string => String(n).padStart(digits, '0');

/** SubRip time: 3725.5 s gives 01:02:05,500. */
export function srtTime(seconds: number): string {
  const total = Math.max(0, Math.round(seconds * 1000));
  const ms = total % 1000;
  const s = Math.floor(total / 1000) % 60;
  const m = Math.floor(total / 60000) % 60;
  const h = Math.floor(total / 3600000);
  return `${pad(h)}:${pad(m)}:${pad(s)},${pad(ms, 3)}`;
}

/** Chapter time as video sites read it: 0:05, 12:34, 1:02:03 (whole seconds, cut down). */
export function chapterTime(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const s = whole % 60;
  const m = Math.floor(whole / 60) % 60;
  const h = Math.floor(whole / 3600);
  return h > 0 ? `${h}:${pad(m)}:${pad(s)}` : `${m}:${pad(s)}`;
}

// Array.prototype.sort is stable, so items that start together keep their list order.
const byStart = (items: readonly TextItem[]): TextItem[] => [...items].sort((a, b) => a.start - b.start);

/** The description: the name, chapter lines when there are at least two chapters, and the closing line. */
export function descriptionText(project: Pick<Project, 'name' | 'texts'>): string {
  const chapters = byStart(project.texts.filter((t) => t.role !== 'caption'));
  const lines = [project.name, ''];
  if (chapters.length >= 2) {
    lines.push('Chapters');
    // Video sites want the first chapter at 0:00; a late first chapter gets an intro before it.
    const firstIsAtStart = chapters[0].start <= 1;
    if (!firstIsAtStart) lines.push('0:00 Intro');
    chapters.forEach((chapter, i) => {
      const time = i === 0 && firstIsAtStart ? 0 : chapter.start;
      lines.push(`${chapterTime(time)} ${chapter.text.replace(/\s+/g, ' ')}`);
    });
    lines.push('');
  }
  lines.push('Made with Tesselon');
  return lines.join(CRLF);
}

/** The captions as SubRip cues, or empty text when the project has none. */
export function captionsSrt(project: Pick<Project, 'texts'>): string {
  const captions = byStart(project.texts.filter((t) => t.role === 'caption'));
  return captions
    .map((c, i) => `${i + 1}${CRLF}${srtTime(c.start)} --> ${srtTime(c.start + c.duration)}${CRLF}${c.text}${CRLF}`)
    .join(CRLF);
}

/** The thumbnail's moment: the middle of the first title, else the middle of the movie but at most 2 s in. */
export function thumbnailTime(project: Project): number {
  const titles = project.texts.filter((t) => t.role === 'title');
  if (titles.length > 0) {
    const first = byStart(titles)[0];
    return first.start + first.duration / 2;
  }
  return Math.min(movieLength(project) / 2, 2);
}

/** Landscape and square movies get a 1280 x 720 thumbnail, portrait ones 720 x 1280. */
export function thumbnailSize(project: Pick<Project, 'width' | 'height'>): { width: number; height: number } {
  return project.width >= project.height ? { width: 1280, height: 720 } : { width: 720, height: 1280 };
}
