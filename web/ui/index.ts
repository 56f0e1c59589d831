// The kit every screen is built from.
export { layers } from './layers';
export { showTooltip, onTooltip, placeTooltip, tooltipDelayMs, type TooltipInfo, type TooltipRect } from './tooltip-channel';
export { Tooltip, hintText, type TooltipProps } from './tooltip';
export { TooltipLayer } from './tooltip-layer';
export { isCompact, useCompact, iosDeviceWord } from './compact';
export { Button, type ButtonKind, type ButtonProps } from './button';
export { Slider, type SliderProps } from './slider';
export { Section, type SectionProps } from './section';
export { catalogueOptions, Segmented, type SegmentedOption, type SegmentedProps } from './segmented';
export { Checkbox, type CheckboxProps } from './checkbox';
export { Dialog, type DialogProps } from './dialog';
export { NumberField, readNumber, type NumberFieldProps } from './number-field';
export { ColourField, type ColourFieldProps } from './colour-field';
export { focusablesIn, holdFocus, useHeldFocus } from './focus-trap';
