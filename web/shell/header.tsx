import { useStore } from '../ui/use-store';
import { Button } from '../ui';
import { AppIcon, MakerButton } from './regions';
import type { RootCommands } from './root-commands';
import { useOpenedReport } from './use-opened-report';

export function Header({ onNew, onOpen, onSave, onHelp, onExport, onReport }: RootCommands) {
  const opened = useOpenedReport();
  const name = useStore((s) => s.project.name);
  const width = useStore((s) => s.project.width);
  const height = useStore((s) => s.project.height);
  const fps = useStore((s) => s.project.fps);
  const filePath = useStore((s) => s.filePath);
  const dirty = useStore((s) => s.dirty);
  const whole = 'shrink-0 whitespace-nowrap';
  return (
    <header className="flex shrink-0 items-center gap-2 border-b border-ink-700 bg-ink-800 px-3 py-1.5">
      <div className="flex shrink-0 items-center gap-2">
        <AppIcon />
        <div className="flex items-center gap-1">
          <span className="whitespace-nowrap text-[15px] font-semibold tracking-wide">Tesselon</span>
          <MakerButton />
        </div>
      </div>
      <Button kind="ghost" className={whole} tip="New movie" body="Starts an empty project." onClick={onNew}>
        New
      </Button>
      <Button kind="ghost" className={whole} tip="Open project" body="Opens a saved .tesselon project file." keys="Ctrl+O" onClick={onOpen}>
        Open
      </Button>
      <Button
        kind="ghost"
        className={whole}
        tip="Save project"
        body="Saves your edit so you can carry on later. Your original photos and videos are never changed. Ctrl+Shift+S saves a copy under a new name."
        keys="Ctrl+S"
        onClick={onSave}
      >
        {dirty ? 'Save •' : 'Save'}
      </Button>
      <div data-testid="movie-summary" className="min-w-0 flex-1 truncate text-center text-xs text-ink-400">
        <span className="text-slate-200">{name}</span>
        {` · ${width}×${height} · ${fps} fps`}
        {filePath ? ` · ${filePath}` : ''}
      </div>
      {opened && (
        <Button
          kind="ghost"
          className={`${whole} text-accent`}
          tip="What changed"
          body="Opening this project put back settings this version does not know, or left parts out. Shows which, and where."
          onClick={onReport}
        >
          ⚠ What changed
        </Button>
      )}
      <Button kind="ghost" className={whole} tip="Help and shortcuts" body="Keyboard shortcuts, how to do common jobs, and the guided tour." keys="F1" onClick={onHelp}>
        ? Help
      </Button>
      <div data-tour="export" className="shrink-0">
        <Button
          kind="primary"
          className="whitespace-nowrap px-4 py-2"
          tip="Export your movie"
          body="Make the finished video file: YouTube 4K, Shorts, Instagram, TikTok, master files and more. Several at once if you like."
          keys="Ctrl+E"
          onClick={onExport}
        >
          ⬇ Export
        </Button>
      </div>
    </header>
  );
}
