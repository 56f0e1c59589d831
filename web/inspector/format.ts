// How the inspector's sliders show their values.
export const formatDegrees = (value: number): string => `${value.toFixed(1)}°`;
export const formatPercent = (value: number): string => `${Math.round(value * 100)}%`;
export const formatSeconds = (value: number): string => `${value.toFixed(1)} s`;
