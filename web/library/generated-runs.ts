// Backdrops and animated backgrounds being made. Painting a backdrop takes a moment and FFmpeg
// takes a while to render a colour flow: the swatch shows that it is being made, and a second
// click on it must not start the same work again, even after the tab was left and shown again.
import { useSyncExternalStore } from 'react';
import type { EditorStore } from '../model/store';
import { toast } from '../model/toasts';
import { addBackdrop } from '../generated-media/add-backdrop';
import { addColourFlow } from '../generated-media/add-colour-flow';

/** The work being done, by key, with how far it has come (0..1), null while that is not known. */
let making: ReadonlyMap<string, number | null> = new Map();
const listeners = new Set<() => void>();

function setMaking(key: string, progress: number | null | undefined): void {
  const next = new Map(making);
  if (progress === undefined) next.delete(key);
  else next.set(key, progress);
  making = next;
  for (const listener of [...listeners]) listener();
}

/** Runs `work` under `key` unless work of that key is running already; resolves when it ends. */
async function makeOnce(key: string, work: (report: (progress: number) => void) => Promise<void>): Promise<void> {
  if (making.has(key)) return;
  setMaking(key, null);
  try {
    await work((progress) => {
      if (making.has(key)) setMaking(key, Math.min(1, Math.max(0, progress)));
    });
  } finally {
    setMaking(key, undefined);
  }
}

export const colourFlowKey = (seed: number) => `flow-${seed}`;
export const backdropKey = (kind: string, seed: number, title?: string) => `${title ? 'card' : 'backdrop'}-${kind}-${seed}`;

/** Makes the colour flow of that seed in the store's movie unless it is being made already; a failure is told. */
export function makeColourFlow(
  store: EditorStore,
  seed: number,
  add: (store: EditorStore, seed: number, onProgress: (progress: number) => void) => Promise<void> = addColourFlow,
): Promise<void> {
  return makeOnce(colourFlowKey(seed), (report) =>
    add(store, seed, report).catch(() => {
      toast('Could not create the animated background.', 'bad');
    }),
  );
}

/** Adds the backdrop (a title card with a title) unless it is being made already. */
export function makeBackdrop(store: EditorStore, kind: string, seed: number, title?: string): Promise<void> {
  // addBackdrop tells the user itself when it fails.
  return makeOnce(backdropKey(kind, seed, title), () => addBackdrop(store, kind, seed, title).catch(() => undefined));
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The keys (`colourFlowKey`, `backdropKey`) of the work being done now, with its progress (0..1) where known. */
export function useBeingMade(): ReadonlyMap<string, number | null> {
  return useSyncExternalStore(subscribe, () => making, () => making);
}
