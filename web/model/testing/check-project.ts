// What every project the editing commands produce must satisfy. Tests call it after each command.
import type { Project } from '../project';
import { layoutMain } from '../timeline';

export function projectProblems(project: Project): string[] {
  const problems: string[] = [];
  const mediaKinds = new Map(project.media.map((m) => [m.id, m.kind]));
  if (mediaKinds.size !== project.media.length) problems.push('media ids repeat');

  const ids = new Set<string>();
  const lists = { main: project.main, texts: project.texts, overlays: project.overlays, audio: project.audio };
  for (const [list, items] of Object.entries(lists)) {
    for (const item of items as { id: string; mediaId?: string }[]) {
      if (ids.has(item.id)) problems.push(`${list}: id ${item.id} repeats`);
      ids.add(item.id);
      if (list !== 'texts' && !mediaKinds.has(item.mediaId!)) problems.push(`${list}: ${item.id} uses missing media`);
    }
  }
  for (const clip of project.main) {
    if (mediaKinds.get(clip.mediaId) === 'audio') problems.push(`main: ${clip.id} shows sound`);
    if (!(clip.out > clip.in) || !(clip.speed > 0)) problems.push(`main: ${clip.id} has no length`);
  }
  for (const item of [...project.texts, ...project.overlays, ...project.audio]) {
    if (!(item.duration > 0) || !(item.start >= 0)) problems.push(`${item.id}: bad span`);
  }
  for (const item of project.texts) if ('in' in item) problems.push(`texts: ${item.id} has an in point`);
  for (const item of project.audio) {
    if (item.track !== 'voice' && item.track !== 'music') problems.push(`audio: ${item.id} on no track`);
  }
  let end = 0;
  for (const placed of layoutMain(project.main)) {
    if (placed.start > end + 1e-9 || placed.start < 0) problems.push(`main: gap before ${placed.clip.id}`);
    end = placed.end;
  }
  return problems;
}
