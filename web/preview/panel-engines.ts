// The engines of the preview panels, by the store each one draws. A panel makes its own engine
// from its store when it mounts and stops it when it unmounts; a seek of that store rebases the
// clocks of the engines listed here, so playback carries on from the new time.
import type { EditorStore } from '../model/store';
import { PreviewEngine } from './engine';

const enginesByStore = new WeakMap<EditorStore, Set<PreviewEngine>>();

/** Lists the engine under its store until the returned function is called. */
export function attachEngine(store: EditorStore, engine: PreviewEngine): () => void {
  let engines = enginesByStore.get(store);
  if (!engines) {
    engines = new Set();
    enginesByStore.set(store, engines);
  }
  engines.add(engine);
  return () => {
    engines.delete(engine);
  };
}

/** The engines drawing that store's preview now. */
export function enginesOf(store: EditorStore): readonly PreviewEngine[] {
  return [...(enginesByStore.get(store) ?? [])];
}

/** Starts an engine of the store drawing into the canvas, listed under the store until it is stopped. */
export function startPanelEngine(store: EditorStore, canvas: HTMLCanvasElement): { engine: PreviewEngine; stop: () => void } {
  const engine = new PreviewEngine({ store });
  engine.canvas = canvas;
  engine.start();
  const detach = attachEngine(store, engine);
  return {
    engine,
    stop() {
      detach();
      engine.stop();
      engine.canvas = null;
    },
  };
}
