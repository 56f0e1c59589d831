// The one tooltip box of the page, drawn above everything else.
import { useEffect, useState } from 'react';
import { layers } from './layers';
import { currentTooltip, onTooltip, placeTooltip, tooltipWidth, type TooltipInfo, type TooltipPlacement } from './tooltip-channel';

interface Shown {
  info: TooltipInfo;
  place: TooltipPlacement;
}

function shownFor(info: TooltipInfo | null): Shown | null {
  // Placed once, when published: scrolling or resizing while it shows does not move it.
  return info ? { info, place: placeTooltip(info.rect, window.innerWidth, window.innerHeight) } : null;
}

export function TooltipLayer() {
  const [shown, setShown] = useState<Shown | null>(() => shownFor(currentTooltip()));
  useEffect(() => onTooltip((info) => setShown(shownFor(info))), []);
  if (!shown) return null;
  const { info, place } = shown;
  return (
    <div
      role="tooltip"
      className="pointer-events-none fixed rounded-lg border border-ink-500 bg-ink-950 px-3 py-2 text-left shadow-2xl"
      style={{ zIndex: layers.tooltip, width: tooltipWidth, left: place.left, top: place.top, bottom: place.bottom }}
    >
      <div className="flex items-center justify-between gap-2">
        <span className="text-[13px] font-semibold text-accent-soft">{info.title}</span>
        {info.keys && (
          <kbd className="rounded border border-ink-500 bg-ink-700 px-1.5 font-mono text-[10px] text-slate-200">{info.keys}</kbd>
        )}
      </div>
      {info.body && <p className="mt-1 text-xs leading-snug text-slate-300">{info.body}</p>}
    </div>
  );
}
