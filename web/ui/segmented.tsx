import { Tooltip } from './tooltip';

export interface SegmentedOption<T extends string | number> {
  id: T;
  label: string;
  tip: string;
  body?: string;
}

/** The options of a catalogue whose entries carry their own names and tips. */
export function catalogueOptions<T extends string>(entries: readonly { id: T; name: string; tip: string; body?: string }[]): SegmentedOption<T>[] {
  return entries.map(({ id, name, tip, body }) => ({ id, label: name, tip, body }));
}

export interface SegmentedProps<T extends string | number> {
  value: T;
  options: readonly SegmentedOption<T>[];
  onChange: (id: T) => void;
}

export function Segmented<T extends string | number>({ value, options, onChange }: SegmentedProps<T>) {
  return (
    <div className="flex flex-wrap gap-1">
      {options.map((option) => {
        const selected = option.id === value;
        return (
          // Ids may be numbers (speeds such as 0.25): keyed by their text form.
          <Tooltip key={String(option.id)} title={option.tip} body={option.body}>
            <button
              type="button"
              aria-pressed={selected}
              className={`rounded-md px-2 py-1 text-xs ${selected ? 'bg-accent font-semibold text-ink-950' : 'bg-ink-700 text-slate-200 hover:bg-ink-600'}`}
              onClick={() => onChange(option.id)}
            >
              {option.label}
            </button>
          </Tooltip>
        );
      })}
    </div>
  );
}
