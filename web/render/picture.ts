// What the compositor draws from: a decoded picture or a positioned video element with its size.

export interface Picture {
  el: CanvasImageSource;
  /** Natural size in pixels. */
  w: number;
  h: number;
}

export type Context2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

export interface DrawOptions {
  /**
   * Draw with the canvas `filter` property. Defaults to what the web view offers; the program's
   * own web view (WebKitGTK) has none, and tests force either path.
   */
  canvasFilters?: boolean;
  /**
   * Called when a picture turns out to be unreadable by the page (loaded without CORS): it is
   * drawn without its colour changes from then on.
   */
  onUnreadablePicture?: () => void;
}
