// Placing the selected title or picture-in-picture item by pointing at the picture.
import type { Project, Selection } from '../model/project';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

const edge = 0.02;
/** Within this of the middle a position clicks onto it. */
const centreSnap = 0.015;

function hold(v: number): number {
  const held = Math.min(1 - edge, Math.max(edge, v));
  return Math.abs(held - 0.5) < centreSnap ? 0.5 : held;
}

/** The point under the pointer as fractions of the picture, kept off its edges and pulled onto the middle. */
export function placePoint(clientX: number, clientY: number, box: Box): { x: number; y: number } {
  return { x: hold((clientX - box.left) / box.width), y: hold((clientY - box.top) / box.height) };
}

/** The project with the selected title's or overlay's centre at (x, y); the same project otherwise. */
export function withPlacedItem(project: Project, selection: Selection | null, x: number, y: number): Project {
  if (selection?.kind === 'text') {
    const item = project.texts.find((t) => t.id === selection.id);
    if (!item || (item.style.x === x && item.style.y === y)) return project;
    return { ...project, texts: project.texts.map((t) => (t === item ? { ...t, style: { ...t.style, x, y } } : t)) };
  }
  if (selection?.kind === 'overlay') {
    const item = project.overlays.find((o) => o.id === selection.id);
    if (!item || (item.x === x && item.y === y)) return project;
    return { ...project, overlays: project.overlays.map((o) => (o === item ? { ...o, x, y } : o)) };
  }
  return project;
}
