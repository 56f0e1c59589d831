// One media record as a tile: its picture, name, length and preparation state. Double-click or ＋
// adds it to the end of the movie, ✕ removes it from the project, a press elsewhere drags it to
// the timeline.
import type { MouseEvent, PointerEvent } from 'react';
import type { Media } from '../model/project';
import { formatTime } from '../model/timeline';
import { mediaUrl } from '../bridge/paths';
import { dragMediaToTimeline } from '../timeline/gestures';
import { Tooltip } from '../ui';
import { useCommands, useEditorStore } from '../ui/use-store';

const kindWords = { image: 'Photo', video: 'Video', audio: 'Sound' } as const;
const glyphs = { image: '🖼', video: '🎞', audio: '♫' } as const;

/** The tile's tooltip body: kind, size when known, length when known, and what the tile does. */
export function tileDescription(m: Media): string {
  let text = kindWords[m.kind] ?? 'Sound';
  if (m.width > 0 && m.height > 0) text += ` · ${m.width}×${m.height}`;
  if (m.duration > 0) text += ` · ${formatTime(m.duration)}`;
  return `${text}. Double-click to add it to the end of the movie, or drag it to a place on the timeline.`;
}

/** The picture a tile shows: the thumbnail, or for a sound its waveform; none otherwise. */
function tilePicture(m: Media): { src: string; wave: boolean } | null {
  if (m.thumb) return { src: mediaUrl(m.thumb), wave: false };
  if (m.kind === 'audio' && m.wave) return { src: mediaUrl(m.wave), wave: true };
  return null;
}

const checkerboard = {
  backgroundColor: '#9ca3af',
  backgroundImage:
    'linear-gradient(45deg, #d1d5db 25%, transparent 25%, transparent 75%, #d1d5db 75%), linear-gradient(45deg, #d1d5db 25%, transparent 25%, transparent 75%, #d1d5db 75%)',
  backgroundSize: '12px 12px',
  backgroundPosition: '0 0, 6px 6px',
};

// The small buttons must never start the tile's drag, nor a quick second click on one count as
// the tile's double-click.
const keepPress = (event: PointerEvent) => event.stopPropagation();
const keepClick = (event: MouseEvent) => event.stopPropagation();

export function MediaTile({ m }: { m: Media }) {
  const store = useEditorStore();
  const { addMediaToTrack, removeMedia } = useCommands();
  const picture = tilePicture(m);

  return (
    <Tooltip title={m.name} body={tileDescription(m)}>
      <div
        data-media-tile={m.id}
        tabIndex={0}
        onPointerDown={(event) => dragMediaToTimeline(m, event, store)}
        onDoubleClick={() => addMediaToTrack(m)}
        className="group relative aspect-video cursor-grab select-none overflow-hidden rounded-[6px] bg-ink-700 ring-1 ring-ink-600 hover:ring-accent"
      >
        {picture ? (
          <img
            crossOrigin="anonymous"
            src={picture.src}
            alt=""
            draggable={false}
            className={`absolute inset-0 h-full w-full ${picture.wave ? 'object-fill opacity-70' : 'object-cover'}`}
            // The clear parts of a picture show a checkerboard, as picture editors do, not black.
            style={m.kind === 'image' ? checkerboard : undefined}
          />
        ) : (
          <div className="absolute inset-0 flex items-center justify-center text-[24px]">{glyphs[m.kind] ?? '♫'}</div>
        )}
        <div className="absolute inset-x-0 bottom-0 truncate bg-black/65 px-1.5 py-0.5 text-[10px] text-white">{m.name}</div>
        {m.duration > 0 && (
          <div className="absolute right-1 top-1 rounded bg-black/70 px-1 text-[10px] text-white">{formatTime(m.duration)}</div>
        )}
        {m.status === 'processing' && (
          <div className="absolute left-1 top-1 rounded bg-second px-1 text-[10px] font-semibold text-ink-950">preparing…</div>
        )}
        {m.status === 'failed' && <div className="absolute left-1 top-1 rounded bg-bad px-1 text-[10px] text-white">cannot read</div>}
        <div className="absolute inset-x-1 bottom-5 hidden justify-between group-hover:flex group-focus-within:flex">
          <button
            type="button"
            aria-label="Add to timeline"
            onPointerDown={keepPress}
            onDoubleClick={keepClick}
            onClick={() => addMediaToTrack(m)}
            className="rounded bg-accent px-1.5 text-[12px] font-bold leading-5 text-ink-950"
          >
            ＋
          </button>
          <button
            type="button"
            aria-label="Remove from project"
            onPointerDown={keepPress}
            onDoubleClick={keepClick}
            onClick={() => removeMedia(m.id)}
            className="rounded bg-black/70 px-1.5 text-[11px] leading-5 text-red-300"
          >
            ✕
          </button>
        </div>
      </div>
    </Tooltip>
  );
}
