import { layers } from '../ui';

/** Shown while files are dragged over the window; lets the pointer through. */
export function DropOverlay() {
  return (
    <div
      className="pointer-events-none fixed inset-3 flex items-center justify-center rounded-2xl border-4 border-dashed border-accent bg-ink-950/70"
      style={{ zIndex: layers.dropOverlay }}
    >
      <span className="text-2xl font-semibold text-accent-soft">Drop to add to your movie</span>
    </div>
  );
}
