import type { PointerEvent, ReactNode } from 'react';
import type { EditorStore } from '../model/store';
import { seekTo } from '../preview/playhead';
import { useEditorStore } from '../ui/use-store';
import { Tooltip } from '../ui';

export type TrackKind = 'text' | 'overlay' | 'main' | 'voice' | 'music';

interface TrackRowProps {
  track: TrackKind;
  label: string;
  tip: string;
  height: number;
  labelWidth: number;
  children?: ReactNode;
}

/** A press on the row itself, not on a block, deselects and moves the playhead there. */
function pressRow(e: PointerEvent<HTMLDivElement>, store: EditorStore) {
  if (e.button !== 0) return;
  const left = e.currentTarget.getBoundingClientRect().left;
  store.setState({ selection: null });
  seekTo((e.clientX - left) / store.getState().zoom, store);
}

export function TrackRow({ track, label, tip, height, labelWidth, children }: TrackRowProps) {
  const store = useEditorStore();
  return (
    <div className="flex border-b border-ink-700" style={{ height }}>
      <Tooltip title={label} body={tip}>
        <div
          className="sticky left-0 z-20 flex shrink-0 items-center border-r border-ink-700 bg-ink-800 px-2 text-[11px] font-medium text-slate-200"
          style={{ width: labelWidth }}
        >
          {/* Two short lines rather than a name cut short: the rows are tall enough for both. */}
          <span className="leading-tight">{labelWidth < 60 ? label.split(' ')[0] : label}</span>
        </div>
      </Tooltip>
      <div data-track={track} className="relative flex-1" onPointerDown={(e) => pressRow(e, store)}>
        {children}
      </div>
    </div>
  );
}
