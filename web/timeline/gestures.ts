// Pointer gestures that edit the timeline: dragging library media onto a row, reordering main
// clips, moving and trimming blocks. A press that moves less than a threshold is a click; a drag
// is one undo step however long, and none when it changed nothing. Each gesture listens on the
// whole window, so the pointer may leave the timeline; a cancelled pointer ends it like a release
// without a drop.
import type { PointerEvent as ReactPointerEvent } from 'react';
import type { Media, Project } from '../model/project';
import { createCommands } from '../model/commands';
import { beginLiveEdit } from '../model/live-edit';
import type { EditorStore, ProjectChange } from '../model/store';
import { findMedia } from '../model/timeline';
import { layers } from '../ui/layers';
import { mainIndexAt, reorderMain } from '../model/clip-edits';
import { itemList, withItemFields } from '../model/item-edits';
import { itemsOf, movedStart, snappedTime, trimmedItem, trimmedMainClip, type ItemKind, type Side } from './edits';

/** Horizontal pixels a block press must move to become a drag. */
export const blockDragThreshold = 4;
/** Pixels in any direction a library tile press must move to become a drag. */
export const mediaDragThreshold = 6;

export const dropHint = 'Drop on the timeline: photos and videos on Main or Picture-in-picture, sound on Voice or Music';

interface Press {
  clientX: number;
  clientY: number;
  pointerId: number;
  stopPropagation(): void;
}

type OnMove = (seconds: number, event: PointerEvent, apply: (change: ProjectChange) => void) => void;

/** Listens to one pointer's moves and end on the whole window; `end` runs once. */
function followPointer(pointerId: number, move: (e: PointerEvent) => void, end: (e: PointerEvent) => void): void {
  const onMove = (e: PointerEvent) => {
    if (e.pointerId === pointerId) move(e);
  };
  const onEnd = (e: PointerEvent) => {
    if (e.pointerId !== pointerId) return;
    window.removeEventListener('pointermove', onMove);
    window.removeEventListener('pointerup', onEnd);
    window.removeEventListener('pointercancel', onEnd);
    end(e);
  };
  window.addEventListener('pointermove', onMove);
  window.addEventListener('pointerup', onEnd);
  window.addEventListener('pointercancel', onEnd);
}

/** The horizontal drag every block gesture uses: on-move gets the offset from the press in seconds. */
export function dragX(press: Press, store: EditorStore, onMove: OnMove, onClick?: () => void): void {
  // The row underneath would deselect and seek.
  press.stopPropagation();
  const x0 = press.clientX;
  const zoom = store.getState().zoom;
  let edit: ReturnType<typeof beginLiveEdit> | null = null;
  followPointer(
    press.pointerId,
    (e) => {
      const dx = e.clientX - x0;
      if (!edit) {
        if (Math.abs(dx) < blockDragThreshold) return;
        edit = beginLiveEdit(store);
      }
      const live = edit;
      onMove(dx / zoom, e, (change) => live.apply(change));
    },
    (e) => {
      if (edit) edit.finish();
      else if (e.type === 'pointerup') onClick?.();
    },
  );
}

/** Snaps to the first edge within reach of the store's playhead and zoom. */
function snappedTimeInView(time: number, project: Project, excludedId: string | null, store: EditorStore): number {
  const { time: playhead, zoom } = store.getState();
  return snappedTime(time, project, excludedId, { playhead, zoom });
}

export { itemsOf };

type PressHandler = (e: PointerEvent | ReactPointerEvent) => void;

function isMainButton(e: { button: number }): boolean {
  return e.button === 0;
}

function rowLeft(from: EventTarget | null, track: string): number {
  const row = from instanceof Element ? from.closest(`[data-track="${track}"]`) : null;
  return row ? row.getBoundingClientRect().left : 0;
}

export function moveMainClip(clipId: string, store: EditorStore): PressHandler {
  return (e) => {
    if (!isMainButton(e)) return;
    const target = e.currentTarget;
    dragX(
      e,
      store,
      (_d, move, apply) => {
        const time = (move.clientX - rowLeft(target, 'main')) / store.getState().zoom;
        apply((project) => reorderMain(project, clipId, time));
      },
      () => store.setState({ selection: { kind: 'main', id: clipId } }),
    );
  };
}

export function trimMainClip(clipId: string, side: Side, store: EditorStore): PressHandler {
  return (e) => {
    if (!isMainButton(e)) return;
    const project = store.getState().project;
    const clip = project.main.find((c) => c.id === clipId);
    if (!clip) return;
    const media = findMedia(project, clip.mediaId);
    store.setState({ selection: { kind: 'main', id: clipId } });
    dragX(e, store, (d, _move, apply) => apply(withItemFields('main', clipId, trimmedMainClip(clip, media, side, d))));
  };
}

export function moveItem(kind: ItemKind, id: string, store: EditorStore): PressHandler {
  return (e) => {
    if (!isMainButton(e)) return;
    const item = itemsOf(store.getState().project, kind).find((i) => i.id === id);
    if (!item) return;
    dragX(
      e,
      store,
      (d, _move, apply) =>
        apply((project) => withItemFields(itemList(kind), id, { start: movedStart(item, d, (t) => snappedTimeInView(t, project, id, store)) })(project)),
      () => store.setState({ selection: { kind, id } }),
    );
  };
}

export function trimItem(kind: ItemKind, id: string, side: Side, store: EditorStore): PressHandler {
  return (e) => {
    if (!isMainButton(e)) return;
    const project = store.getState().project;
    const item = itemsOf(project, kind).find((i) => i.id === id);
    if (!item) return;
    const media = 'mediaId' in item ? findMedia(project, item.mediaId) : undefined;
    store.setState({ selection: { kind, id } });
    dragX(
      e,
      store,
      (d, _move, apply) =>
        apply((p) => withItemFields(itemList(kind), id, trimmedItem({ item, kind, media }, side, d, (t) => snappedTimeInView(t, p, id, store)))(p)),
    );
  };
}

/** The drag ghost: a label that follows the pointer above everything but tooltips. */
function makeGhost(media: Media): HTMLDivElement {
  const ghost = document.createElement('div');
  ghost.className =
    'pointer-events-none fixed rounded-md border border-accent bg-ink-800/95 px-2 py-1 text-[12px] text-slate-100 shadow-2xl';
  ghost.style.zIndex = String(layers.dragGhost);
  ghost.textContent = `＋ ${media.name}`;
  ghost.dataset.dragGhost = '';
  return ghost;
}

/** Starts dragging a library item; dropped on a row it is added there, anywhere else nothing happens. */
export function dragMediaToTimeline(media: Media, press: PointerEvent | ReactPointerEvent, store: EditorStore): void {
  if (!isMainButton(press)) return;
  const x0 = press.clientX;
  const y0 = press.clientY;
  let ghost: HTMLDivElement | null = null;
  followPointer(
    press.pointerId,
    (e) => {
      if (!ghost) {
        if (Math.hypot(e.clientX - x0, e.clientY - y0) <= mediaDragThreshold) return;
        ghost = makeGhost(media);
        document.body.appendChild(ghost);
        store.setState({ dragHint: dropHint });
      }
      ghost.style.left = `${e.clientX + 12}px`;
      ghost.style.top = `${e.clientY + 12}px`;
    },
    (e) => {
      if (!ghost) return;
      ghost.remove();
      store.setState({ dragHint: '' });
      if (e.type !== 'pointerup') return;
      const row = document.elementFromPoint(e.clientX, e.clientY)?.closest<HTMLElement>('[data-track]');
      if (!row) return;
      const time = Math.max(0, (e.clientX - row.getBoundingClientRect().left) / store.getState().zoom);
      const track = row.dataset.track === 'text' ? 'main' : row.dataset.track;
      const { addMediaToTrack } = createCommands(store);
      if (track === 'main') addMediaToTrack(media, { track: 'main', index: mainIndexAt(store.getState().project.main, time) });
      else if (track === 'overlay' || track === 'voice' || track === 'music') addMediaToTrack(media, { track, time });
    },
  );
}
