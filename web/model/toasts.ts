// Short notifications for the shell to show. A channel of its own, apart from the editor state,
// so a toast never re-renders the panels.
export type ToastKind = 'info' | 'ok' | 'bad';

export interface Toast {
  id: number;
  text: string;
  kind: ToastKind;
}

export type ToastListener = (toasts: readonly Toast[]) => void;

export interface ToastChannel {
  /** Shows a notification for `duration` milliseconds. */
  toast(text: string, kind?: ToastKind, duration?: number): void;
  /** Calls the listener with the whole list, oldest first, whenever it changes; returns the unsubscribe. */
  onToasts(listener: ToastListener): () => void;
}

export const defaultToastDuration = 4500;

export function createToastChannel(): ToastChannel {
  let toasts: readonly Toast[] = [];
  let lastId = 0;
  const listeners = new Set<ToastListener>();

  function publish(next: readonly Toast[]) {
    toasts = next;
    for (const listener of [...listeners]) listener(toasts);
  }

  return {
    toast(text, kind = 'info', duration = defaultToastDuration) {
      const shown: Toast = { id: ++lastId, text, kind };
      publish([...toasts, shown]);
      setTimeout(() => publish(toasts.filter((t) => t.id !== shown.id)), duration);
    },
    onToasts(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

/** The one toast channel of the running interface. */
export const { toast, onToasts } = createToastChannel();
