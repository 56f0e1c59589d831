// Animated backgrounds being made. FFmpeg takes a while to render one, and a second click on the
// same swatch must not start the same work again, even after the tab was left and shown again.
import { useSyncExternalStore } from 'react';
import { toast } from '../model/toasts';
import { addColourFlow } from '../generated-media/add-colour-flow';

let making: ReadonlySet<number> = new Set();
const listeners = new Set<() => void>();

function setMaking(next: ReadonlySet<number>): void {
  making = next;
  for (const listener of [...listeners]) listener();
}

/** Makes the colour flow of that seed unless it is being made already; a failure is told. */
export async function makeColourFlow(seed: number, add: (seed: number) => Promise<void> = addColourFlow): Promise<void> {
  if (making.has(seed)) return;
  setMaking(new Set([...making, seed]));
  try {
    await add(seed);
  } catch {
    toast('Could not create the animated background.', 'bad');
  } finally {
    const rest = new Set(making);
    rest.delete(seed);
    setMaking(rest);
  }
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The seeds whose colour flow is being made now. */
export function useColourFlowsInMaking(): ReadonlySet<number> {
  return useSyncExternalStore(subscribe, () => making, () => making);
}
