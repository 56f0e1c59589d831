// Wraps one control so it explains itself: the footer hint at once, the tooltip box after a rest.
import { cloneElement, useEffect, useRef, type FocusEvent, type KeyboardEvent, type PointerEvent, type ReactElement } from 'react';
import type { EditorStore } from '../model/store';
import { useEditorStore } from './store-context';
import { showTooltip, tooltipDelayMs, type TooltipRect } from './tooltip-channel';

export interface TooltipProps {
  title: string;
  body?: string;
  keys?: string;
  children: ReactElement<TooltipChildProps>;
}

interface TooltipChildProps {
  onPointerEnter?: (event: PointerEvent<Element>) => void;
  onPointerLeave?: (event: PointerEvent<Element>) => void;
  onPointerDown?: (event: PointerEvent<Element>) => void;
  onFocus?: (event: FocusEvent<Element>) => void;
  onBlur?: (event: FocusEvent<Element>) => void;
  onKeyDown?: (event: KeyboardEvent<Element>) => void;
}

export function hintText(title: string, body?: string): string {
  return body ? `${title}: ${body}` : title;
}

function boxOf(element: Element): TooltipRect {
  const { left, top, width, height, bottom } = element.getBoundingClientRect();
  return { left, top, width, height, bottom };
}

function focusIsFromKeyboard(element: Element): boolean {
  try {
    return element.matches(':focus-visible');
  } catch {
    return false; // a web view without the selector: treat every focus as a click's
  }
}

function withdraw(setState: EditorStore['setState']) {
  setState({ hint: '' });
  showTooltip(null);
}

/**
 * Shows and takes away one control's explanation. A control that goes away while it explains
 * itself (a Cancel button once the work is done) takes its hint and tooltip with it.
 */
function useExplanation(title: string, body: string | undefined, keys: string | undefined) {
  const { setState } = useEditorStore();
  const explaining = useRef(false);
  useEffect(
    () => () => {
      if (explaining.current) withdraw(setState);
    },
    [setState],
  );
  return {
    explain(element: Element) {
      explaining.current = true;
      setState({ hint: hintText(title, body) });
      showTooltip({ title, body, keys, rect: boxOf(element) }, tooltipDelayMs);
    },
    forget() {
      explaining.current = false;
      withdraw(setState);
    },
  };
}

export function Tooltip({ title, body, keys, children }: TooltipProps) {
  const own = children.props;
  const { explain, forget } = useExplanation(title, body, keys);

  return cloneElement(children, {
    onPointerEnter(event: PointerEvent<Element>) {
      // A mouse that arrives with a button held is dragging something (media to the timeline, a
      // block, a slider): a tooltip would cover what it carries.
      if (!(event.pointerType === 'mouse' && event.buttons !== 0)) explain(event.currentTarget);
      own.onPointerEnter?.(event);
    },
    onPointerLeave(event: PointerEvent<Element>) {
      forget();
      own.onPointerLeave?.(event);
    },
    onFocus(event: FocusEvent<Element>) {
      // Only keyboard focus explains; the focus a click gives would bring back a tooltip the
      // press has just hidden.
      if (focusIsFromKeyboard(event.target)) explain(event.currentTarget);
      own.onFocus?.(event);
    },
    onBlur(event: FocusEvent<Element>) {
      forget();
      own.onBlur?.(event);
    },
    onPointerDown(event: PointerEvent<Element>) {
      showTooltip(null);
      own.onPointerDown?.(event);
    },
    // Typing goes on under the tooltip (a text field's explanation would cover the controls
    // below it); the footer keeps the hint.
    onKeyDown(event: KeyboardEvent<Element>) {
      if (event.key !== 'Tab') showTooltip(null);
      own.onKeyDown?.(event);
    },
  });
}
