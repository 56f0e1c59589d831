// A labelled range. Each user action on it is one gesture: `onStart` (where callers begin their
// gesture) runs once, at the first change of a press, a key press or a double-click, so a
// press that changes nothing makes no step and a double-click's two presses and reset make one.
import { useRef, type KeyboardEvent } from 'react';
import { Tooltip } from './tooltip';

export interface SliderProps {
  label: string;
  tip: string;
  value: number;
  min: number;
  max: number;
  step?: number;
  /** The value a double-click sets. */
  reset: number;
  onChange: (value: number) => void;
  onStart?: () => void;
  fmt?: (value: number) => string;
}

const stepKeys = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End']);

export function Slider({ label, tip, value, min, max, step = 0.01, reset, onChange, onStart, fmt }: SliderProps) {
  // started: this action has called onStart; previousStarted: the press before it had.
  const action = useRef({ started: false, previousStarted: false });

  const start = () => {
    if (action.current.started) return;
    action.current.started = true;
    onStart?.();
  };
  const beginAction = (afterPress: boolean) => {
    action.current.previousStarted = afterPress ? action.current.started : false;
    action.current.started = false;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // Holding a key is one action: its repeats add no further step.
    if (stepKeys.has(event.key) && !event.repeat) beginAction(false);
  };
  const onDoubleClick = () => {
    // A double-click comes after two presses; when the first one already started the action,
    // the reset belongs to it.
    if (action.current.previousStarted) action.current.started = true;
    start();
    onChange(reset);
  };

  return (
    <Tooltip title={label} body={`${tip} Double-click to reset.`}>
      <label className="block">
        <span className="mb-0.5 flex items-center justify-between gap-2 text-xs text-slate-300">
          <span>{label}</span>
          <span className="font-mono text-slate-400">{fmt ? fmt(value) : value.toFixed(2)}</span>
        </span>
        <input
          type="range"
          className="block w-full accent-accent"
          min={min}
          max={max}
          step={step}
          value={value}
          onPointerDown={() => beginAction(true)}
          onKeyDown={onKeyDown}
          onBlur={() => beginAction(false)}
          onChange={(event) => {
            start();
            onChange(parseFloat(event.target.value));
          }}
          onDoubleClick={onDoubleClick}
        />
      </label>
    </Tooltip>
  );
}
