// A labelled number input. While it has focus it shows exactly what the user types, so "3000" can be
// typed into a field whose minimum is 320 and "2." can become "2.5"; the value is read, held to
// min..max and rounded to two decimals on Enter or when focus leaves, and handed over once: one
// edit is one undo step. A text that is not a number (or an empty field) changes nothing and the
// stored value shows again; Escape gives up the edit.
import { useState, type KeyboardEvent } from 'react';
import { Tooltip } from './tooltip';

export interface NumberFieldProps {
  label: string;
  tip: string;
  value: number;
  min: number;
  max: number;
  step?: number;
  onChange: (value: number) => void;
}

const twoDecimals = (value: number) => Math.round(value * 100) / 100;

/** The number a typed text stands for, held to the range and rounded; null when it is no number. */
export function readNumber(text: string, min: number, max: number): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const typed = Number(trimmed);
  if (!Number.isFinite(typed)) return null;
  return twoDecimals(Math.min(max, Math.max(min, typed)));
}

export function NumberField({ label, tip, value, min, max, step = 0.1, onChange }: NumberFieldProps) {
  // What the user is typing; null while the field shows the stored value.
  const [draft, setDraft] = useState<string | null>(null);
  const shown = String(twoDecimals(value));

  // Hands the typed value over and shows the stored one again, which may be the caller's own
  // rounding of it (even pixel sizes, say).
  const finish = () => {
    const read = draft === null ? null : readNumber(draft, min, max);
    if (read !== null && read !== twoDecimals(value)) onChange(read);
    setDraft(null);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      finish();
    } else if (event.key === 'Escape' && draft !== null) {
      // Only an edit under way is given up; otherwise Escape is left to whatever is around the field.
      event.stopPropagation();
      setDraft(null);
    }
  };

  return (
    <Tooltip title={label} body={tip}>
      <label className="flex items-center justify-between gap-2">
        <span className="text-xs text-slate-300">{label}</span>
        <input
          type="number"
          className="w-20 rounded border border-ink-600 bg-ink-900 px-1.5 py-0.5 text-right font-mono text-xs text-slate-100 tabular-nums"
          min={min}
          max={max}
          step={step}
          value={draft ?? shown}
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={onKeyDown}
          onBlur={finish}
        />
      </label>
    </Tooltip>
  );
}
