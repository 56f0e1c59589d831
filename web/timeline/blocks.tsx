// The blocks on the rows: titles, overlays and sounds as plain spans, main clips with their
// thumbnail, transition badge and the badges that say what was done to them.
import { memo } from 'react';
import type { AudioItem, Media, OverlayItem, TextItem } from '../model/project';
import type { LaidOutClip } from '../model/timeline';
import { clipLength, formatTime } from '../model/timeline';
import { mediaUrl } from '../bridge/paths';
import { transitions } from '../model/catalogues';
import { cssUrl } from '../model/css-string';
import type { ItemKind } from './edits';
import { moveItem, moveMainClip, trimItem, trimMainClip } from './gestures';
import { TrimHandle } from './TrimHandle';
import { useEditorStore } from '../ui/use-store';

interface ItemBlockProps {
  kind: ItemKind;
  item: TextItem | OverlayItem | AudioItem;
  colour: string;
  text: string;
  zoom: number;
  selected: boolean;
  wave?: string;
  /** Its lane (0 at the top) of `laneCount` when items overlap on the row. */
  lane?: number;
  laneCount?: number;
}

export const ItemBlock = memo(function ItemBlock({ kind, item, colour, text, zoom, selected, wave, lane = 0, laneCount = 1 }: ItemBlockProps) {
  const word = kind === 'text' ? 'title' : 'clip';
  const store = useEditorStore();
  const share = laneCount > 1;
  // Within the row's 4 px margins, each lane a share of the height.
  const vertical = share
    ? { top: `calc(4px + (100% - 8px) * ${lane / laneCount})`, height: `calc((100% - 8px) / ${laneCount} - 1px)` }
    : { top: 4, bottom: 4 };
  return (
    <div
      data-block={item.id}
      className={`absolute cursor-grab overflow-hidden rounded text-[11px] text-white ${colour} ${selected ? 'ring-2 ring-white' : 'ring-1 ring-black/40'}`}
      style={{ left: item.start * zoom, width: Math.max(6, item.duration * zoom), ...vertical }}
      onPointerDown={moveItem(kind, item.id, store)}
    >
      {wave && (
        <img crossOrigin="anonymous" src={mediaUrl(wave)} alt="" draggable={false} className="pointer-events-none absolute inset-0 h-full w-full mix-blend-soft-light" />
      )}
      <TrimHandle side="l" word={word} onPress={trimItem(kind, item.id, 'l', store)} />
      <div className={`pointer-events-none relative truncate px-2.5 ${share ? 'text-[10px] leading-[20px]' : 'leading-[26px]'}`}>{text}</div>
      <TrimHandle side="r" word={word} onPress={trimItem(kind, item.id, 'r', store)} />
    </div>
  );
});

interface MainBlockProps {
  laidOut: LaidOutClip;
  media: Media | undefined;
  zoom: number;
  selected: boolean;
}

const badge = 'rounded bg-black/60 px-1 text-[10px] text-white';

export const MainBlock = memo(function MainBlock({ laidOut, media, zoom, selected }: MainBlockProps) {
  const { clip, start, end, trans } = laidOut;
  const store = useEditorStore();
  const transition = clip.transition && trans > 0 ? transitions.find((t) => t.id === clip.transition?.kind) : undefined;
  return (
    <div
      data-block={clip.id}
      className={`absolute inset-y-1 cursor-grab overflow-hidden rounded ${media?.kind === 'image' ? 'bg-trk-image' : 'bg-trk-video'} ${
        selected ? 'z-10 ring-2 ring-white' : 'ring-1 ring-black/50'
      }`}
      style={{
        left: start * zoom,
        width: Math.max(8, (end - start) * zoom),
        backgroundImage: media?.thumb ? cssUrl(mediaUrl(media.thumb)) : undefined,
        backgroundSize: media?.thumb ? 'auto 100%' : undefined,
        backgroundRepeat: 'repeat-x',
      }}
      onPointerDown={moveMainClip(clip.id, store)}
    >
      <TrimHandle side="l" word="clip" onPress={trimMainClip(clip.id, 'l', store)} />
      <div className="pointer-events-none flex items-center gap-1 truncate bg-black/55 px-2 text-[10px] leading-4 text-white">
        {transition && <span className="rounded bg-second px-1 text-ink-950">⇄ {transition.name}</span>}
        <span className="truncate">{media ? media.name : 'Missing file'}</span>
      </div>
      <div className="pointer-events-none absolute bottom-1 left-2 flex gap-1">
        <span className={badge}>{formatTime(clipLength(clip))}</span>
        {clip.speed !== 1 && <span className={badge}>{clip.speed}×</span>}
        {(clip.visual.rotate !== 0 || clip.visual.straighten !== 0) && <span className={badge}>⟳</span>}
        {clip.visual.look !== 'none' && <span className={badge}>🎨</span>}
        {media?.status === 'processing' && <span className={badge}>preparing…</span>}
      </div>
      <TrimHandle side="r" word="clip" onPress={trimMainClip(clip.id, 'r', store)} />
    </div>
  );
}, sameMainBlock);

// The layout is made afresh on every drawing; a block whose clip, place and looks stay the same
// is not drawn again, so a drag redraws the blocks it moves, not all of them.
function sameMainBlock(a: MainBlockProps, b: MainBlockProps): boolean {
  return (
    a.laidOut.clip === b.laidOut.clip &&
    a.laidOut.start === b.laidOut.start &&
    a.laidOut.end === b.laidOut.end &&
    a.laidOut.trans === b.laidOut.trans &&
    a.media === b.media &&
    a.zoom === b.zoom &&
    a.selected === b.selected
  );
}
