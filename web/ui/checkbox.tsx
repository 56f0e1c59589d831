import { Tooltip } from './tooltip';

export interface CheckboxProps {
  label: string;
  tip: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

export function Checkbox({ label, tip, checked, onChange }: CheckboxProps) {
  return (
    <Tooltip title={label} body={tip}>
      <label className="flex cursor-pointer items-center gap-2 text-[13px] text-slate-200">
        <input type="checkbox" className="size-4 accent-accent" checked={checked} onChange={(event) => onChange(event.target.checked)} />
        {label}
      </label>
    </Tooltip>
  );
}
