// The modal frame of every dialog. It holds the keyboard's focus while it is open (see focus-trap.ts)
// and leaves the Escape key alone: the dialogs decide for themselves.
import { useId, useRef, type MouseEvent, type ReactNode } from 'react';
import { useCompact } from './compact';
import { useHeldFocus } from './focus-trap';
import { layers } from './layers';

export interface DialogProps {
  title: string;
  onClose: () => void;
  children: ReactNode;
  wide?: boolean;
}

export function Dialog({ title, onClose, children, wide }: DialogProps) {
  const compact = useCompact();
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);
  useHeldFocus(panel);
  const onBackdropPress = (event: MouseEvent<HTMLDivElement>) => {
    // Only a press on the backdrop itself: one that starts in the panel and ends outside is not.
    if (event.target === event.currentTarget) onClose();
  };
  const margin = compact ? 'px-2 pt-[max(8px,env(safe-area-inset-top))] pb-[max(8px,env(safe-area-inset-bottom))]' : 'p-6';
  const width = compact ? 'w-full' : wide ? 'w-[1040px]' : 'w-[620px]';
  return (
    <div className={`fixed inset-0 flex items-center justify-center bg-black/70 ${margin}`} style={{ zIndex: layers.dialog }} onMouseDown={onBackdropPress}>
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className={`flex max-h-full max-w-full flex-col rounded-xl border border-ink-600 bg-ink-800 shadow-2xl ${width}`}
      >
        <div className="flex items-center justify-between gap-2 border-b border-ink-700 px-5 py-3">
          <h2 id={titleId} className="text-base font-semibold text-slate-100">
            {title}
          </h2>
          <button type="button" aria-label="Close" data-focus-later className="rounded-md px-2 py-0.5 text-slate-400 hover:bg-ink-700 hover:text-slate-100" onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto">{children}</div>
      </div>
    </div>
  );
}
