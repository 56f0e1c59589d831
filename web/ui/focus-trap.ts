// Keeping the keyboard inside a modal frame: the focus moves into the frame when it opens, Tab and
// Shift+Tab go round its own controls, focus that strays behind it (a click on the page, a control
// it holds being removed) comes back, and on closing the control that opened it has the focus again.
// Frames stack: only the newest one open holds the focus, so a box opened over a dialog takes over
// and hands back when it closes.
import { useLayoutEffect, type RefObject } from 'react';

const focusableSelector = 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])';

/** The controls of `frame` that Tab visits, in document order. */
export function focusablesIn(frame: HTMLElement): HTMLElement[] {
  return [...frame.querySelectorAll<HTMLElement>(focusableSelector)].filter(
    (e) => !e.hasAttribute('disabled') && e.getClientRects().length > 0,
  );
}

/** The control a frame's focus starts on: its first control that is not marked to be skipped. */
function firstStop(frame: HTMLElement): HTMLElement {
  const order = focusablesIn(frame);
  return order.find((e) => !e.hasAttribute('data-focus-later')) ?? order[0] ?? frame;
}

const held: HTMLElement[] = [];

/**
 * Holds the focus inside `frame` until the returned function is called, which gives it back to the
 * control that had it before. `initial` is where it starts (the frame's first control otherwise);
 * controls marked `data-focus-later` (a heading's close button) are not where it starts.
 */
export function holdFocus(frame: HTMLElement, initial?: HTMLElement): () => void {
  const doc = frame.ownerDocument;
  const opener = doc.activeElement instanceof HTMLElement && doc.activeElement !== doc.body ? doc.activeElement : null;
  if (frame.tabIndex < 0 && !frame.hasAttribute('tabindex')) frame.tabIndex = -1;
  held.push(frame);
  const isTop = () => held[held.length - 1] === frame;
  const bringBack = () => {
    if (isTop() && !frame.contains(doc.activeElement)) firstStop(frame).focus();
  };

  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Tab' || !isTop() || event.defaultPrevented) return;
    event.preventDefault();
    const order = focusablesIn(frame);
    if (order.length === 0) return frame.focus();
    const at = order.indexOf(doc.activeElement as HTMLElement);
    const next = event.shiftKey ? (at <= 0 ? order.length - 1 : at - 1) : (at + 1) % order.length;
    order[next].focus();
  };
  const onFocusIn = (event: FocusEvent) => {
    if (isTop() && !frame.contains(event.target as Node)) bringBack();
  };
  // A control removed while it has the focus (a view replaced by the next) drops it to the page
  // without any focus event.
  const watcher = new MutationObserver(bringBack);
  watcher.observe(frame, { childList: true, subtree: true });
  // On the window, where a frame that keeps every key to itself (the about box) catches them too.
  const view = doc.defaultView ?? window;
  view.addEventListener('keydown', onKey, true);
  doc.addEventListener('focusin', onFocusIn, true);
  (initial ?? firstStop(frame)).focus();

  return () => {
    watcher.disconnect();
    view.removeEventListener('keydown', onKey, true);
    doc.removeEventListener('focusin', onFocusIn, true);
    held.splice(held.indexOf(frame), 1);
    const below = held[held.length - 1];
    if (opener?.isConnected && (!below || below.contains(opener))) opener.focus();
    else if (below) firstStop(below).focus();
  };
}

/** Holds the focus inside the element `frame` refers to while the component is shown. */
export function useHeldFocus(frame: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    if (!frame.current) return;
    return holdFocus(frame.current);
  }, [frame]);
}
