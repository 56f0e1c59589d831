// The one tooltip of the page. It lives outside the editor store, so showing, moving and hiding a
// tooltip re-renders only the tooltip layer, never the panels.

export interface TooltipRect {
  left: number;
  top: number;
  width: number;
  height: number;
  bottom: number;
}

export interface TooltipInfo {
  title: string;
  body?: string;
  /** The control's shortcut as the user types it, such as "Ctrl+S". */
  keys?: string;
  /** The control's box when the pointer entered or the focus arrived, in viewport pixels. */
  rect: TooltipRect;
}

export type TooltipListener = (info: TooltipInfo | null) => void;

/** How long the pointer rests on a control before its tooltip shows. */
export const tooltipDelayMs = 450;

let current: TooltipInfo | null = null;
let pending: ReturnType<typeof setTimeout> | undefined;
const listeners = new Set<TooltipListener>();

function publish(info: TooltipInfo | null) {
  current = info;
  for (const listener of [...listeners]) listener(info);
}

/**
 * Publishes the tooltip after `delayMs`, or at once without a delay. Every call cancels a show
 * still waiting, so hiding (null, no delay) also stops a tooltip that has not appeared yet.
 */
export function showTooltip(info: TooltipInfo | null, delayMs = 0): void {
  if (pending !== undefined) clearTimeout(pending);
  pending = undefined;
  if (delayMs > 0) {
    pending = setTimeout(() => {
      pending = undefined;
      publish(info);
    }, delayMs);
  } else {
    publish(info);
  }
}

export function currentTooltip(): TooltipInfo | null {
  return current;
}

/** Calls the listener with every published value; returns the unsubscribe. */
export function onTooltip(listener: TooltipListener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export const tooltipWidth = 280;
/** Room assumed for the box below a control; its real height is not measured. */
const roomBelow = 150;
const gap = 8;

export interface TooltipPlacement {
  left: number;
  /** Set when the box hangs below the control. */
  top?: number;
  /** Set when the box stands above the control: its distance from the viewport's bottom. */
  bottom?: number;
}

/** Where the box goes for a control's box in a viewport of `width` by `height`. */
export function placeTooltip(rect: TooltipRect, width: number, height: number): TooltipPlacement {
  const left = Math.max(gap, Math.min(width - tooltipWidth - gap, rect.left + rect.width / 2 - tooltipWidth / 2));
  return rect.bottom + roomBelow < height ? { left, top: rect.bottom + gap } : { left, bottom: height - rect.top + gap };
}
