// Off-screen canvases kept by name for the life of the page, and whether canvas filters exist.

/** Decided once: does the web view's 2D context have a `filter` property? */
export const canvasFiltersSupported: boolean =
  typeof CanvasRenderingContext2D !== 'undefined' && 'filter' in CanvasRenderingContext2D.prototype;

const canvases = new Map<string, HTMLCanvasElement>();

/**
 * The named canvas at exactly this size. Resizing clears it; a canvas that keeps its size keeps
 * its old content, so every user clears it before drawing.
 */
export function scratchCanvas(name: string, width: number, height: number): HTMLCanvasElement {
  let canvas = canvases.get(name);
  if (!canvas) {
    canvas = document.createElement('canvas');
    canvases.set(name, canvas);
  }
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  return canvas;
}

/** Forgets the named canvas: the next `scratchCanvas` of that name is a new one. */
export function discardScratchCanvas(name: string): void {
  const canvas = canvases.get(name);
  if (canvas) canvas.width = canvas.height = 0;
  canvases.delete(name);
}

/** The canvas's 2D context; `settings` count only on a canvas's first call. */
export function context2d(canvas: HTMLCanvasElement, settings?: CanvasRenderingContext2DSettings): CanvasRenderingContext2D {
  const ctx = canvas.getContext('2d', settings);
  if (!ctx) throw new Error('This web view cannot draw on a canvas');
  return ctx;
}
