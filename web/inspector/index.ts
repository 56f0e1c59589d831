// The inspector: the settings column for the selection, and what its panels share.
export { InspectorPanel } from './inspector-panel';
export { useFieldWriters, type FieldWriters, type Lift } from './field-writers';
export { formatDegrees, formatPercent, formatSeconds } from './format';
export { PanelHeader } from './panel-header';
