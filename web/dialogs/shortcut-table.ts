// What the help dialog shows of the keyboard: display text only; the keys themselves are handled
// by the editor's shortcuts and the timeline's zoom gesture.

export const shortcutTable: readonly (readonly [keys: string, action: string])[] = [
  ['Space', 'Play / pause'],
  ['← / →', 'Step one frame (Shift: one second)'],
  ['Home / End', 'Jump to start / end'],
  ['S', 'Split clip at the playhead'],
  ['Delete', 'Remove selected clip'],
  ['Ctrl+D', 'Duplicate selected clip'],
  ['T', 'Add a title at the playhead'],
  ['Ctrl+Z / Ctrl+Y', 'Undo / redo'],
  ['Ctrl+I', 'Add files'],
  ['Ctrl+S', 'Save project'],
  ['Ctrl+O', 'Open project'],
  ['Ctrl+E', 'Export'],
  ['Ctrl+scroll', 'Zoom the timeline'],
  ['Esc', 'Deselect'],
];

/** The "Common jobs" list: a bold lead-in, then plain text; quoted names of controls stay quoted. */
export const commonJobs: readonly (readonly [lead: string, text: string])[] = [
  [
    'Video recorded sideways or upside down:',
    ' click the clip, then ⟲ 90° or ⟳ 90° under "Fix orientation". Phone videos that carry a rotation mark are turned automatically.',
  ],
  ['Crooked horizon:', ' click the clip, then "Auto-straighten", or use the Straighten slider for any angle.'],
  ['Vertical phone video in a wide movie:', ' "Blur fill" (the default) fills the sides softly instead of black bars.'],
  ['Remove the middle of a clip:', ' move the playhead, press S at the start and the end of the bad part, click it, press Delete.'],
  ['Wide movie and a vertical Short from the same edit:', ' in Export, tick both. Tesselon reframes automatically.'],
];
