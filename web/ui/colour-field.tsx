// A labelled colour input. One opening of the picker is one gesture, whether it was opened with the
// pointer or the keyboard: `onStart` (where callers begin their gesture) runs at the first colour
// chosen after the opening, and every chosen colour is then passed on for the caller to write live.
import { useRef } from 'react';
import { Tooltip } from './tooltip';

export interface ColourFieldProps {
  label: string;
  tip: string;
  /** "#" and six hexadecimal digits. */
  value: string;
  onChange: (colour: string) => void;
  onStart: () => void;
}

export function ColourField({ label, tip, value, onChange, onStart }: ColourFieldProps) {
  const started = useRef(false);
  const open = () => {
    started.current = false;
  };

  return (
    <Tooltip title={label} body={tip}>
      <label className="flex items-center justify-between gap-2">
        <span className="text-xs text-slate-300">{label}</span>
        <input
          type="color"
          className="h-7 w-12 cursor-pointer rounded border border-ink-600 bg-ink-900"
          value={value}
          onPointerDown={open}
          onKeyDown={(event) => {
            if (event.key === 'Enter' || event.key === ' ') open();
          }}
          onChange={(event) => {
            if (!started.current) {
              started.current = true;
              onStart();
            }
            onChange(event.target.value);
          }}
        />
      </label>
    </Tooltip>
  );
}
