// The library: where material comes from. The wide layout shows the tab strip; a compact sheet
// shows one tab alone. A tab's component lives only while it is shown, so its own choices (a
// picked style, seeds, a playing sample) start afresh each time it is chosen.
import { useState, type ReactNode } from 'react';
import { Tooltip } from '../ui';
import { inShell } from '../bridge/platform';
import { libraryTabs, type LibraryTab } from './library-tabs';
import { MyFilesTab } from './my-files-tab';
import { QuickMovieTab } from './quick-movie-tab';
import { BackdropsTab } from './backdrops-tab';
import { TitlesTab } from './titles-tab';
import { MusicTab } from './music-tab';
import { TransitionsTab } from './transitions-tab';

export type { LibraryTab };

const tabContent: Record<LibraryTab, () => ReactNode> = {
  media: MyFilesTab,
  quick: QuickMovieTab,
  backdrops: BackdropsTab,
  titles: TitlesTab,
  music: MusicTab,
  transitions: TransitionsTab,
};

function TabStrip({ shown, onChoose }: { shown: LibraryTab; onChoose: (tab: LibraryTab) => void }) {
  return (
    <div role="tablist" className="grid shrink-0 grid-cols-3 gap-1 border-b border-ink-700 p-2">
      {libraryTabs.map((tab) => {
        const chosen = tab.id === shown;
        return (
          <Tooltip key={tab.id} title={tab.tip} body={tab.body}>
            <button
              type="button"
              role="tab"
              aria-selected={chosen}
              onClick={() => onChoose(tab.id)}
              className={`truncate rounded-[6px] px-1.5 py-1 text-[11.5px] ${
                chosen ? 'bg-ink-600 font-semibold text-accent-soft' : 'text-slate-300 hover:bg-ink-700'
              }`}
            >
              {tab.label}
            </button>
          </Tooltip>
        );
      })}
    </div>
  );
}

export function LibraryPanel({ only }: { only?: LibraryTab }): ReactNode {
  const [chosen, setChosen] = useState<LibraryTab>('media');
  const shown = only ?? chosen;
  const Content = tabContent[shown];
  return (
    <div data-tour="library" data-library-tab={shown} className="flex h-full min-h-0 w-full flex-col bg-ink-800">
      {!only && <TabStrip shown={shown} onChoose={setChosen} />}
      <div role="tabpanel" className="min-h-0 flex-1 overflow-y-auto">
        {/* Keyed by the tab, so choosing another discards the old tab's state. */}
        <Content key={shown} />
      </div>
      {!inShell && (
        <div className="shrink-0 border-t border-ink-700 px-3 py-1 text-[10px] text-ink-400">
          Browser preview: file import and export need the desktop app.
        </div>
      )}
    </div>
  );
}
