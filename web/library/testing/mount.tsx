// Mounts a library component over the program's store for the library's browser tests, and
// collects the notifications it shows.
import { act, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { onToasts, type Toast } from '../../model/toasts';
import '../../styles.css';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
host.style.cssText = 'position:fixed;left:0;top:0;width:340px;height:900px;display:flex;flex-direction:column';
const root = createRoot(host);

const seen = new Set<number>();
export const notices: [string, Toast['kind']][] = [];
onToasts((list) => list.forEach((t) => !seen.has(t.id) && (seen.add(t.id), notices.push([t.text, t.kind]))));

export function mount(node: ReactNode): HTMLElement {
  notices.length = 0;
  act(() => root.render(node));
  return host;
}

export function unmount(): void {
  act(() => root.render(null));
}

export function el<T extends HTMLElement = HTMLElement>(selector: string): T {
  const found = host.querySelector<T>(selector);
  if (!found) throw new Error(`no ${selector}`);
  return found;
}

export function all(selector: string): HTMLElement[] {
  return [...host.querySelectorAll<HTMLElement>(selector)];
}

/** The button whose text is exactly `text`. */
export function button(text: string): HTMLButtonElement {
  const found = [...host.querySelectorAll('button')].find((b) => b.textContent === text);
  if (!found) throw new Error(`no button "${text}"`);
  return found;
}

export function click(target: HTMLElement): void {
  act(() => target.click());
}

export function pointer(target: EventTarget, type: string, x: number, y: number, extra: PointerEventInit = {}): void {
  act(() => {
    target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, pointerId: 1, button: 0, ...extra }));
  });
}

/** Lets pending promises and a turn of timers run inside act. */
export async function settle(ms = 0): Promise<void> {
  await act(() => new Promise((resolve) => setTimeout(resolve, ms)));
}
