// Help in one screen: the keyboard, five recipes, the tour again, the maker, updates and the
// open-source notice.
import { useEffect, useRef } from 'react';
import { Dialog } from '../ui';
import { mountUpdateCard } from '../updates/update-card';
import { updateNotice } from '../updates/start-update-check';
import { MakerButton } from './brand';
import { OpenSourceNotice } from './open-source-notice';
import { commonJobs, shortcutTable } from './shortcut-table';

export interface HelpDialogProps {
  onClose: () => void;
  onTour: () => void;
}

function ShortcutGrid() {
  return (
    <div className="grid grid-cols-2 gap-x-6 gap-y-1.5" data-testid="shortcuts">
      {shortcutTable.map(([keys, action]) => (
        <div key={keys} className="flex items-center justify-between gap-2 text-[13px]">
          <span className="text-slate-400">{action}</span>
          <kbd className="shrink-0 rounded border border-ink-500 bg-ink-700 px-1.5 py-0.5 font-mono text-[11px] text-slate-200">
            {keys}
          </kbd>
        </div>
      ))}
    </div>
  );
}

function CommonJobs() {
  return (
    <div className="rounded-lg bg-ink-900 p-3 text-xs leading-relaxed text-slate-300">
      <b className="text-slate-100">Common jobs</b>
      <ul className="ml-4 list-disc space-y-1">
        {commonJobs.map(([lead, text]) => (
          <li key={lead}>
            <b>{lead}</b>
            {text}
          </li>
        ))}
      </ul>
    </div>
  );
}

function UpdatesCard() {
  const block = useRef<HTMLDivElement>(null);
  // Lives exactly as long as the dialog; a plain browser has no checker and the block stays empty.
  useEffect(() => mountUpdateCard(block.current, updateNotice()), []);
  return <div ref={block} />;
}

export function HelpDialog({ onClose, onTour }: HelpDialogProps) {
  return (
    <Dialog title="Help and shortcuts" onClose={onClose}>
      <div className="flex flex-col gap-4 p-5">
        <ShortcutGrid />
        <CommonJobs />
        <UpdatesCard />
        <OpenSourceNotice />
        <div className="flex flex-wrap items-center justify-between gap-3">
          <button
            type="button"
            onClick={() => {
              onClose();
              onTour();
            }}
            className="rounded-md bg-ink-700 px-3 py-1.5 text-[13px] text-slate-200 hover:bg-ink-600"
          >
            🧭 Take the guided tour again
          </button>
          <MakerButton />
        </div>
      </div>
    </Dialog>
  );
}
