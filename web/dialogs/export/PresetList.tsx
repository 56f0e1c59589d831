// The destinations to tick, under their groups.
import { Tooltip } from '../../ui';
import type { PresetGroup, PresetChoice } from './preset-choice';

export interface PresetListProps {
  groups: readonly PresetGroup[];
  choice: PresetChoice;
  onClick: (presetId: string) => void;
}

export function PresetList({ groups, choice, onClick }: PresetListProps) {
  return (
    <div className="flex flex-col gap-2 p-3" data-testid="preset-list">
      <p className="text-xs leading-relaxed text-slate-400">
        Tick every place you want a file for. Each gets its own correctly shaped and sized video.
      </p>
      {groups.map((group) => (
        <div key={group.name} className="flex flex-col gap-0.5">
          <h3 className="mt-1 text-[11px] font-semibold uppercase tracking-wider text-ink-400">{group.name}</h3>
          {group.presets.map((preset) => {
            const ticked = choice.ticked.has(preset.presetId);
            const current = choice.current === preset.presetId;
            return (
              <Tooltip key={preset.presetId} title={preset.name} body={preset.tip}>
                <button
                  type="button"
                  data-preset={preset.presetId}
                  aria-pressed={ticked}
                  aria-current={current ? 'true' : undefined}
                  className={`flex items-center gap-2 rounded-md px-2 py-1.5 text-left text-[13px] ${
                    current ? 'bg-ink-600 text-slate-100' : 'text-slate-300 hover:bg-ink-700'
                  }`}
                  onClick={() => onClick(preset.presetId)}
                >
                  <span
                    aria-hidden
                    className={`flex size-4 shrink-0 items-center justify-center rounded border text-[11px] font-bold ${
                      ticked ? 'border-accent bg-accent text-ink-950' : 'border-ink-500'
                    }`}
                  >
                    {ticked ? '✓' : ''}
                  </span>
                  {preset.name}
                </button>
              </Tooltip>
            );
          })}
        </div>
      ))}
    </div>
  );
}
