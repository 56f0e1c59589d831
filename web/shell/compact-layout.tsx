// The phone-style screen for windows narrower than 700 px: a slim header with a menu, the preview
// over a shorter timeline, and a bottom navigation that opens the library tabs and the inspector
// as sheets. No footer: there is no pointer to rest on anything.
import { useState } from 'react';
import { Button, layers } from '../ui';
import { useStore } from '../ui/use-store';
import { BottomSheet } from './bottom-sheet';
import { AppIcon, InspectorPanel, LibraryPanel, PreviewPanel, TimelinePanel } from './regions';
import type { RootCommands } from './root-commands';
import { useOpenedReport } from './use-opened-report';

export type SheetId = 'media' | 'backdrops' | 'quick' | 'edit' | 'titles' | 'music' | 'transitions';

export const compactNavItems: readonly { id: Exclude<SheetId, 'backdrops'>; icon: string; label: string }[] = [
  { id: 'media', icon: '📁', label: 'Files' },
  { id: 'quick', icon: '✨', label: 'Quick Movie' },
  { id: 'edit', icon: '🎨', label: 'Edit' },
  { id: 'titles', icon: 'Ｔ', label: 'Titles' },
  { id: 'music', icon: '♫', label: 'Music' },
  { id: 'transitions', icon: '⇄', label: 'Transitions' },
];

export const sheetTitles: Record<SheetId, string> = {
  media: 'My Files',
  backdrops: 'Backdrops',
  quick: 'Quick Movie',
  edit: 'Edit',
  titles: 'Titles',
  music: 'Music',
  transitions: 'Transitions',
};

function FilesSwitch({ shown, onShow }: { shown: SheetId; onShow: (sheet: SheetId) => void }) {
  const option = (id: 'media' | 'backdrops', label: string) => (
    <button
      type="button"
      aria-pressed={shown === id}
      className={`rounded px-2.5 py-1 ${shown === id ? 'bg-ink-600 font-semibold text-accent-soft' : 'text-slate-300'}`}
      onClick={() => onShow(id)}
    >
      {label}
    </button>
  );
  return (
    <div className="flex rounded-md bg-ink-950 p-0.5 text-xs">
      {option('media', 'My Files')}
      {option('backdrops', 'Backdrops')}
    </div>
  );
}

export function CompactLayout({ dirty, onNew, onOpen, onSave, onHelp, onExport, onReport }: RootCommands & { dirty: boolean }) {
  const opened = useOpenedReport();
  const [sheet, setSheet] = useState<SheetId | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const somethingSelected = useStore((s) => s.selection !== null);

  const menuItems: [string, () => void][] = [
    ['New Movie', onNew],
    ['Open Project', onOpen],
    [dirty ? 'Save Project •' : 'Save Project', onSave],
    ['Help', onHelp],
    ...(opened ? [['What changed', onReport] as [string, () => void]] : []),
  ];
  const isActive = (id: SheetId) => sheet === id || (id === 'media' && sheet === 'backdrops');

  return (
    <>
      <header className="relative flex shrink-0 items-center gap-2 border-b border-ink-700 bg-ink-800 px-3 pb-1.5 pt-[max(6px,env(safe-area-inset-top))]">
        <AppIcon className="size-8" />
        <span className="min-w-0 flex-1 truncate text-[15px] font-semibold tracking-wide">Tesselon</span>
        <button
          type="button"
          aria-label="More"
          aria-expanded={menuOpen}
          className="rounded-md px-3 py-1.5 text-[18px] leading-none text-slate-200 hover:bg-ink-700"
          onClick={() => setMenuOpen((open) => !open)}
        >
          ⋯
        </button>
        <div data-tour="export" className="shrink-0">
          <Button kind="primary" className="whitespace-nowrap px-4 py-2" tip="Export your movie" onClick={onExport}>
            ⬇ Export
          </Button>
        </div>
        {menuOpen && (
          <div
            role="menu"
            className="absolute right-24 top-full w-48 overflow-hidden rounded-lg border border-ink-600 bg-ink-800 shadow-2xl"
            style={{ zIndex: layers.compactMenu }}
          >
            {menuItems.map(([label, command]) => (
              <button
                key={label}
                type="button"
                role="menuitem"
                className="block w-full px-4 py-2.5 text-left text-sm text-slate-100 hover:bg-ink-700"
                onClick={() => {
                  setMenuOpen(false);
                  command();
                }}
              >
                {label}
              </button>
            ))}
          </div>
        )}
      </header>
      <div className="relative flex min-h-0 flex-1 flex-col">
        <div data-tour="preview" data-region="preview" className="relative flex min-h-0 flex-1 flex-col overflow-hidden">
          <PreviewPanel />
        </div>
        <div data-region="timeline" className="relative flex h-[36vh] min-h-[210px] shrink-0 flex-col overflow-hidden border-t border-ink-700">
          <TimelinePanel />
        </div>
        {sheet && (
          <BottomSheet
            title={sheetTitles[sheet]}
            onClose={() => setSheet(null)}
            extra={sheet === 'media' || sheet === 'backdrops' ? <FilesSwitch shown={sheet} onShow={setSheet} /> : undefined}
          >
            {sheet === 'edit' ? <InspectorPanel /> : <LibraryPanel only={sheet} />}
          </BottomSheet>
        )}
      </div>
      <nav data-tour="library" className="grid shrink-0 grid-cols-6 border-t border-ink-700 bg-ink-950 pb-[env(safe-area-inset-bottom)]">
        {compactNavItems.map((item) => (
          <button
            key={item.id}
            type="button"
            aria-label={item.label}
            aria-pressed={isActive(item.id)}
            data-tour={item.id === 'edit' ? 'inspector' : undefined}
            className={`relative flex min-w-0 flex-col items-center gap-0.5 py-2 ${isActive(item.id) ? 'text-accent-soft' : 'text-slate-300'}`}
            onClick={() => setSheet(isActive(item.id) ? null : item.id)}
          >
            <span className="text-[18px] leading-none">{item.icon}</span>
            <span className="max-w-full truncate text-[10px]">{item.label}</span>
            {item.id === 'edit' && somethingSelected && sheet !== 'edit' && (
              <span data-testid="edit-dot" className="absolute right-3 top-1.5 size-2 rounded-full bg-accent" />
            )}
          </button>
        ))}
      </nav>
    </>
  );
}
