// The web view's file-drop events. Loaded on demand by `onFileDrop`, so it is a script module of
// its own that only runs once the page asks for file drops.
import { listenShell, stopListening, type Unlisten } from './shell-api';

export type DropEvent =
  | { kind: 'enter'; paths: string[] }
  | { kind: 'over' }
  | { kind: 'drop'; paths: string[] }
  | { kind: 'leave' };

/** Subscribes to the four drop events; resolves to a function that ends all four. */
export async function listenFileDrops(handler: (event: DropEvent) => void): Promise<() => void> {
  const subscriptions: Promise<Unlisten>[] = [
    listenShell('drag-enter', (p) => handler({ kind: 'enter', paths: p?.paths ?? [] })),
    listenShell('drag-over', () => handler({ kind: 'over' })),
    listenShell('drag-drop', (p) => handler({ kind: 'drop', paths: p?.paths ?? [] })),
    listenShell('drag-leave', () => handler({ kind: 'leave' })),
  ];
  const settled = await Promise.allSettled(subscriptions);
  const stops = settled.flatMap((result) => (result.status === 'fulfilled' ? [result.value] : []));
  const failed = settled.find((result) => result.status === 'rejected');
  const stopAll = () => stops.forEach(stopListening);
  if (failed) {
    stopAll();
    throw failed.reason;
  }
  return stopAll;
}
