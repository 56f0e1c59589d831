// The header block that opens the clip, overlay and sound panels: the item's name and, for clips,
// a line of details below it.
export interface PanelHeaderProps {
  name: string;
  detail?: string;
}

export function PanelHeader({ name, detail }: PanelHeaderProps) {
  return (
    <div className="border-b border-ink-700 px-3 py-2.5">
      <div className="truncate text-[13px] font-semibold text-slate-100" title={name}>
        {name}
      </div>
      {detail !== undefined && <div className="text-[11px] text-ink-400">{detail}</div>}
    </div>
  );
}
