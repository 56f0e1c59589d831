// The inspector: the settings column for the selection, and what its panels share.
export { InspectorPanel } from './inspector-panel';
export { setTransition, withTransition, defaultTransitionLength, type SetTransitionOptions } from './set-transition';
export { withClip, withText, withOverlay, withAudio, mergeFields } from './updaters';
export { fieldWriters, useFieldWriters, type FieldWriters, type Lift } from './writers';
export { formatDegrees, formatPercent, formatSeconds } from './format';
export { PanelHeader } from './panel-header';
