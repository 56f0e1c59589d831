import { useStore } from '../ui/use-store';
import { isChromeOS, isMobile } from '../bridge/platform';

export const defaultHint =
  isMobile && !isChromeOS ? 'Tap Help for a guide to every part of Tesselon.' : 'Hover over anything to see what it does. Press F1 for help.';

export function Footer({ ffmpegVersionText }: { ffmpegVersionText: string }) {
  // A drag's own hint stays while the pointer crosses other controls.
  const hint = useStore((s) => s.dragHint || s.hint);
  return (
    <footer className="flex h-6 shrink-0 items-center justify-between gap-4 border-t border-ink-700 bg-ink-950 px-3 text-[11px] text-ink-400">
      {/* The hint gives way first; the version keeps its width until even that does not fit. */}
      <span className="min-w-0 shrink-[1000] truncate text-slate-300">{hint || defaultHint}</span>
      <span className="min-w-0 truncate">{ffmpegVersionText}</span>
    </footer>
  );
}
