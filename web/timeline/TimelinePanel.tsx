// The band under the preview: a toolbar, a ruler, the five rows of blocks and the playhead. Zoom,
// time and selection live in the store; the view follows the playhead only while playing.
import { useEffect, useMemo, useRef, useState, type PointerEvent, type RefObject } from 'react';
import type { EditorStore } from '../model/store';
import { findMedia, formatTime, layoutMain, movieLength } from '../model/timeline';
import { straightenAll } from '../media/straighten';
import { seekTo } from '../preview/playhead';
import { useCommands, useEditorStore, useStore } from '../ui/use-store';
import { Button, useCompact } from '../ui';
import { ItemBlock, MainBlock } from './blocks';
import {
  buttonZoomStep, clampZoom, contentSeconds, drawnSpan, fitZoom, followScroll, inSpan, narrowLabelWidth, rulerTicks, wheelZoom, wideLabelWidth,
} from './scale';
import { plainRowHeight, rowHeight, stackLanes } from './lanes';
import { TrackRow } from './TrackRow';

const rows = {
  text: ['Ｔ Titles', 'Titles, name labels and subtitles. Drag to move in time, drag an edge to change how long they show.'],
  overlay: ['▣ Picture-in-picture', 'A photo, logo or second video shown on top of the main picture. Drop media here.'],
  main: [
    '🎞 Main',
    'Your movie: photos and videos play left to right. Drag a clip to reorder, drag an edge to trim. Clips always stay together, so there are no accidental gaps.',
  ],
  voice: ['🎙 Voice & sounds', 'Narration and sound effects. Music gets quieter automatically while these play.'],
  music: ['♫ Music', 'Background music. Drop a song here or pick one from Templates → Music.'],
} as const;

/** The panel width below which the toolbar's words no longer fit beside each other. */
const toolbarWordsWidth = 800;

const setZoom = (store: EditorStore, zoom: number) => store.setState({ zoom: clampZoom(zoom) });

/** Fit: the zoom that shows the whole movie, seen from its start wherever the view stood. */
function fitWholeMovie(store: EditorStore, area: HTMLDivElement | null, labelWidth: number, length: number) {
  setZoom(store, fitZoom(area?.clientWidth ?? 0, labelWidth, length));
  if (area) area.scrollLeft = 0;
}

function Divider() {
  return <div className="h-5 w-px bg-ink-600" />;
}

/** Pressing the ruler moves the playhead there, and every move until release scrubs. */
function scrubRuler(e: PointerEvent<HTMLDivElement>, store: EditorStore) {
  if (e.button !== 0) return;
  const area = e.currentTarget;
  const seekAt = (x: number) => seekTo((x - area.getBoundingClientRect().left) / store.getState().zoom, store);
  seekAt(e.clientX);
  const id = e.pointerId;
  const move = (ev: globalThis.PointerEvent) => {
    if (ev.pointerId === id) seekAt(ev.clientX);
  };
  const end = (ev: globalThis.PointerEvent) => {
    if (ev.pointerId !== id) return;
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', end);
    window.removeEventListener('pointercancel', end);
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', end);
  window.addEventListener('pointercancel', end);
}

/** The ruler's height, which stays at the top of the scroll area, and a little room around a block brought into view. */
const rulerHeight = 24;
const rowGap = 4;

/** Where the scroll area stands and how wide it is, followed as the user scrolls or resizes it. */
function useScrollView(scrollRef: RefObject<HTMLDivElement | null>) {
  const [view, setView] = useState({ left: 0, width: 0 });
  useEffect(() => {
    const area = scrollRef.current;
    if (!area) return;
    let frame = 0;
    const read = () => {
      frame = 0;
      setView((old) => (old.left === area.scrollLeft && old.width === area.clientWidth ? old : { left: area.scrollLeft, width: area.clientWidth }));
    };
    const soon = () => {
      if (!frame) frame = requestAnimationFrame(read);
    };
    read();
    area.addEventListener('scroll', soon, { passive: true });
    const resized = new ResizeObserver(soon);
    resized.observe(area);
    return () => {
      cancelAnimationFrame(frame);
      area.removeEventListener('scroll', soon);
      resized.disconnect();
    };
  }, [scrollRef]);
  return view;
}

export function TimelinePanel() {
  const project = useStore((s) => s.project);
  const zoom = useStore((s) => s.zoom);
  const time = useStore((s) => s.time);
  const playing = useStore((s) => s.playing);
  const selection = useStore((s) => s.selection);
  const compact = useCompact();
  const store = useEditorStore();
  const { addTitle, deleteSelection, duplicateSelection, splitAtPlayhead } = useCommands();
  const scrollRef = useRef<HTMLDivElement>(null);
  const labelWidth = compact ? narrowLabelWidth : wideLabelWidth;
  const length = movieLength(project);
  const laidOut = layoutMain(project.main);
  // The panel draws again on every frame the playhead moves: the lanes follow the sounds alone.
  const soundLanes = useMemo(
    () => ({
      voice: stackLanes(project.audio.filter((item) => item.track === 'voice')),
      music: stackLanes(project.audio.filter((item) => item.track === 'music')),
    }),
    [project.audio],
  );
  const contentWidth = contentSeconds(length) * zoom;
  const empty = project.main.length + project.texts.length + project.overlays.length + project.audio.length === 0;
  const view = useScrollView(scrollRef);
  // Between the narrowest window and a roomy one the panel is too narrow for the toolbar's words:
  // its buttons show their symbols alone (their tooltips still name them), so all stay in reach.
  const symbolsOnly = compact || (view.width > 0 && view.width < toolbarWordsWidth);
  // Only what lies in and near the view is drawn (before the area has a size, a window's width).
  const span = drawnSpan(view.left, view.width || window.innerWidth, labelWidth, zoom);

  // React's wheel listeners are passive: only a native one may keep Ctrl+wheel from scrolling.
  useEffect(() => {
    const area = scrollRef.current;
    if (!area) return;
    const onWheel = (e: WheelEvent) => {
      if (!e.ctrlKey) return;
      e.preventDefault();
      setZoom(store, wheelZoom(store.getState().zoom, e.deltaY));
    };
    area.addEventListener('wheel', onWheel, { passive: false });
    return () => area.removeEventListener('wheel', onWheel);
  }, [store]);

  // The selected item is brought into view up and down: a sound just added in a third lane, below
  // what the panel's height shows, is seen and can be grabbed at once.
  useEffect(() => {
    const area = scrollRef.current;
    const block = selection && area?.querySelector<HTMLElement>(`[data-block="${CSS.escape(selection.id)}"]`);
    if (!area || !block) return;
    const shown = area.getBoundingClientRect();
    const top = shown.top + rulerHeight;
    const bottom = shown.top + area.clientHeight;
    const { top: blockTop, bottom: blockBottom } = block.getBoundingClientRect();
    if (blockBottom > bottom) area.scrollTop += blockBottom - bottom + rowGap;
    else if (blockTop < top) area.scrollTop -= top - blockTop + rowGap;
  }, [selection, soundLanes]);

  useEffect(() => {
    const area = scrollRef.current;
    if (!playing || !area) return;
    const to = followScroll(time, zoom, labelWidth, area.scrollLeft, area.clientWidth);
    if (to !== null) area.scrollLeft = to;
  }, [time, zoom, playing, labelWidth]);

  const isSelected = (kind: string, id: string) => selection?.kind === kind && selection.id === id;
  // The selected item is drawn wherever it is, so a gesture on it never loses its block.
  const drawn = <T extends { id: string; start: number; duration: number }>(kind: string, items: readonly T[]) =>
    items.filter((item) => inSpan(span, item.start, item.start + item.duration) || isSelected(kind, item.id));
  const mediaName = (id: string, fallback: string) => findMedia(project, id)?.name ?? fallback;

  return (
    <div className="flex h-full flex-col bg-ink-900" data-tour="timeline">
      <div className={`flex items-center whitespace-nowrap border-b border-ink-700 px-2 py-1 ${symbolsOnly ? 'gap-1 [&_.kit-button]:px-2' : 'gap-1.5'}`}>
        <Button kind="ghost" tip="Undo" body="Take back the last change." keys="Ctrl+Z" disabled={!store.canUndo()} onClick={store.undo}>
          ↶
        </Button>
        <Button kind="ghost" tip="Redo" body="Put back what you just undid." keys="Ctrl+Y" disabled={!store.canRedo()} onClick={store.redo}>
          ↷
        </Button>
        <Divider />
        <Button tip="Split" body="Cuts the selected clip (or the main clip) at the playhead." keys="S" onClick={splitAtPlayhead}>
          {symbolsOnly ? '✂' : '✂ Split'}
        </Button>
        <Button tip="Delete" body="Removes the selected clip. Later clips close the gap automatically." keys="Del" disabled={!selection} onClick={deleteSelection}>
          {symbolsOnly ? '🗑' : '🗑 Delete'}
        </Button>
        <Button tip="Duplicate" body="Makes a copy of the selected clip right after it." keys="Ctrl+D" disabled={!selection} onClick={duplicateSelection}>
          {symbolsOnly ? '⧉' : '⧉ Duplicate'}
        </Button>
        <Divider />
        <Button
          tip="Add title"
          body="Puts a title at the playhead. Type your words in the panel on the right, then drag it on the picture."
          keys="T"
          onClick={() => addTitle()}
        >
          {symbolsOnly ? 'Ｔ' : 'Ｔ Title'}
        </Button>
        {!compact && (
          <Button
            tip="Auto-fix camera footage"
            body="Checks every video: levels crooked shots automatically and gives sideways or vertical recordings a soft blurred background instead of black bars."
            onClick={() => void straightenAll({ store })}
          >
            {symbolsOnly ? '🪄' : '🪄 Auto-fix footage'}
          </Button>
        )}
        <div className={`ml-auto flex items-center ${symbolsOnly ? 'gap-1' : 'gap-1.5'}`}>
          {!symbolsOnly && (
            <span className="text-[11px] text-slate-400">
              {project.main.length} clips · {formatTime(length)}
            </span>
          )}
          <Button kind="ghost" tip="Zoom out" body="See more of the movie at once." keys="Ctrl+scroll" onClick={() => setZoom(store, zoom / buttonZoomStep)}>
            －
          </Button>
          <Button
            kind="ghost"
            tip="Fit whole movie"
            body="Zooms so the entire timeline is visible."
            onClick={() => fitWholeMovie(store, scrollRef.current, labelWidth, length)}
          >
            Fit
          </Button>
          <Button kind="ghost" tip="Zoom in" body="See more detail for precise trimming." keys="Ctrl+scroll" onClick={() => setZoom(store, zoom * buttonZoomStep)}>
            ＋
          </Button>
        </div>
      </div>

      <div ref={scrollRef} data-testid="timeline-scroll" className="relative min-h-0 flex-1 overflow-auto">
        <div className="relative" style={{ width: contentWidth + labelWidth }}>
          <div className="sticky top-0 z-30 flex h-6 border-b border-ink-700 bg-ink-800">
            <div className="sticky left-0 z-10 shrink-0 bg-ink-800" style={{ width: labelWidth }} />
            <div data-ruler="" className="relative flex-1 cursor-col-resize" onPointerDown={(e) => scrubRuler(e, store)}>
              {rulerTicks(zoom, length, span).map((t) => (
                <div key={t} className="pointer-events-none absolute inset-y-0 border-l border-ink-600" style={{ left: t * zoom }}>
                  <span className="ml-1 text-[10px] text-ink-400">{formatTime(t)}</span>
                </div>
              ))}
            </div>
          </div>

          <TrackRow track="text" label={rows.text[0]} tip={rows.text[1]} height={plainRowHeight} labelWidth={labelWidth}>
            {drawn('text', project.texts).map((item) => (
              <ItemBlock
                key={item.id}
                kind="text"
                item={item}
                colour="bg-trk-text"
                text={item.text.replace(/\n/g, ' ') || 'Title'}
                zoom={zoom}
                selected={isSelected('text', item.id)}
              />
            ))}
          </TrackRow>
          <TrackRow track="overlay" label={rows.overlay[0]} tip={rows.overlay[1]} height={plainRowHeight} labelWidth={labelWidth}>
            {drawn('overlay', project.overlays).map((item) => (
              <ItemBlock
                key={item.id}
                kind="overlay"
                item={item}
                colour="bg-trk-overlay"
                text={mediaName(item.mediaId, 'Overlay')}
                zoom={zoom}
                selected={isSelected('overlay', item.id)}
              />
            ))}
          </TrackRow>
          <TrackRow track="main" label={rows.main[0]} tip={rows.main[1]} height={68} labelWidth={labelWidth}>
            {laidOut.filter((lc) => inSpan(span, lc.start, lc.end) || isSelected('main', lc.clip.id)).map((lc) => (
              <MainBlock key={lc.clip.id} laidOut={lc} media={findMedia(project, lc.clip.mediaId)} zoom={zoom} selected={isSelected('main', lc.clip.id)} />
            ))}
            {empty && (
              <div className="pointer-events-none absolute left-4 top-1/2 -translate-y-1/2 text-[13px] text-ink-400">
                Drag photos and videos here, or double-click them in the library. They will line up automatically.
              </div>
            )}
          </TrackRow>
          {(['voice', 'music'] as const).map((track) => {
            const lanes = soundLanes[track];
            return (
              <TrackRow key={track} track={track} label={rows[track][0]} tip={rows[track][1]} height={rowHeight(lanes.count)} labelWidth={labelWidth}>
                {drawn('audio', project.audio)
                  .filter((item) => item.track === track)
                  .map((item) => {
                    const media = findMedia(project, item.mediaId);
                    return (
                      <ItemBlock
                        key={item.id}
                        kind="audio"
                        item={item}
                        colour={track === 'voice' ? 'bg-emerald-700' : 'bg-trk-audio'}
                        text={media?.name ?? (track === 'voice' ? 'Sound' : 'Music')}
                        wave={media?.wave}
                        zoom={zoom}
                        selected={isSelected('audio', item.id)}
                        lane={lanes.lane.get(item.id)}
                        laneCount={lanes.count}
                      />
                    );
                  })}
              </TrackRow>
            );
          })}

          <div
            data-playhead=""
            className="pointer-events-none absolute inset-y-0 z-40 w-px bg-accent"
            style={{ left: labelWidth + time * zoom }}
          >
            <div className="absolute left-1/2 top-0 h-3 w-[11px] -translate-x-1/2 rounded-b bg-accent" />
          </div>
        </div>
      </div>
    </div>
  );
}
