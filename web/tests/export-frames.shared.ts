// What the export-frames browser command and its tests share (no Node imports here).

export interface ExportFramesRequest {
  /** Export arguments naming the placeholder paths below. */
  args: string[];
  graph: string;
  /** Seconds into the movie of each frame wanted. */
  times: number[];
}

export interface ExportFramesResult {
  /** The 270 x 480 picture the media placeholder stood for, as a PNG data URL. */
  picture: string;
  /** The same size of picture with clear and see-through parts, for the clear placeholder. */
  clearPicture: string;
  /** Base64 of each frame's RGB bytes. */
  frames: string[];
}

// Absolute, as every path the export reads must be.
export const placeholders = { picture: '/PICTURE.png', clearPicture: '/CLEAR.png', graph: '/GRAPH.txt', out: '/OUT.mp4' } as const;
