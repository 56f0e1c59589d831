// Stacking levels of everything that floats over the editor, lowest first. One table, so a new
// layer is placed by reading it rather than by guessing a number.
export const layers = {
  bottomSheet: 400,
  compactMenu: 450,
  dialog: 500,
  guidedTour: 600,
  dropOverlay: 700,
  notifications: 800,
  dragGhost: 900,
  tooltip: 1000,
  updateBar: 2147482000,
  aboutBox: 2147483000,
} as const;
