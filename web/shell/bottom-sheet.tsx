import type { ReactNode } from 'react';
import { layers } from '../ui';

export interface BottomSheetProps {
  title: string;
  onClose: () => void;
  /** Shown in the middle of the heading row. */
  extra?: ReactNode;
  children: ReactNode;
}

/** A sheet over the lower part of the compact editor area. The grab bar is a mark only. */
export function BottomSheet({ title, onClose, extra, children }: BottomSheetProps) {
  return (
    <div
      role="dialog"
      aria-label={title}
      className="absolute inset-x-0 bottom-0 flex max-h-[88%] flex-col rounded-t-2xl border-t border-ink-600 bg-ink-800 shadow-sheet"
      style={{ zIndex: layers.bottomSheet }}
    >
      <div className="mx-auto mt-2 h-1 w-10 shrink-0 rounded-full bg-ink-500" />
      <div className="flex shrink-0 items-center gap-2 border-b border-ink-700 px-4 py-2">
        <h2 className="text-[15px] font-semibold text-slate-100">{title}</h2>
        <div className="flex min-w-0 flex-1 justify-center">{extra}</div>
        <button type="button" aria-label="Close" className="rounded-md px-3 py-1 text-[13px] font-semibold text-accent-soft hover:bg-ink-700" onClick={onClose}>
          Done
        </button>
      </div>
      <div className="relative flex h-[46vh] min-h-0 flex-col">{children}</div>
    </div>
  );
}
