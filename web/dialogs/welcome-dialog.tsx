// The first thing a user sees at every start: four ways to begin, and a fifth when the last run
// left unsaved work. Every choice closes the dialog first, so its own dialogs open over a clear editor.
import { useEffect, useState } from 'react';
import { Dialog, isCompact } from '../ui';
import { isChromeOS, isMobile } from '../bridge/platform';
import { addFiles } from '../media/add-files';
import { openProject } from '../project-files/project-files';
import { reprepareMissing } from '../media/preparation';
import { keepPreviousAutosave } from '../project-files/previous-autosave';
import { useEditorStore } from '../ui/use-store';
import { AppIcon, MakerButton } from './brand';

export interface WelcomeDialogProps {
  onClose: () => void;
  onTour: () => void;
}

interface Choice {
  emoji: string;
  title: string;
  line: string;
  act: () => void;
}

export function WelcomeDialog({ onClose, onTour }: WelcomeDialogProps) {
  const store = useEditorStore();
  const [previousWork, setPreviousWork] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    // Outside the shell, and on any failure, this gives null: the carry-on choice stays hidden.
    void keepPreviousAutosave().then((path) => {
      if (live) setPreviousWork(path);
    });
    return () => {
      live = false;
    };
  }, []);

  const closeThen = (action: () => unknown) => () => {
    onClose();
    void action();
  };

  const choices: Choice[] = [
    {
      emoji: '📁',
      title: 'Add my photos and videos',
      line: 'They are placed on the timeline in order, ready to play.',
      act: closeThen(() => addFiles(store, { place: true })),
    },
    {
      emoji: '🧭',
      title: 'Show me around (1 minute)',
      line: 'A quick tour of the five parts of the screen.',
      act: closeThen(onTour),
    },
    {
      emoji: '🖼',
      title: 'Start from templates',
      line: `No footage yet? Use the Backdrops, Titles and Music tabs ${isCompact() ? 'at the bottom' : 'on the left'}.`,
      act: onClose,
    },
    {
      emoji: '📂',
      title: 'Open a saved project',
      line: 'Carry on with a .tesselon file.',
      act: closeThen(() => openProject(store, reprepareMissing)),
    },
  ];

  return (
    <Dialog title="Welcome to Tesselon" onClose={onClose}>
      <div className="flex flex-col gap-3 p-5">
        <div className="flex flex-wrap items-center gap-3">
          <AppIcon className="h-10 w-10" />
          <span className="text-lg font-semibold tracking-wide text-slate-100">Tesselon</span>
          <MakerButton className="ml-auto" />
        </div>
        <p className="text-[13px] text-slate-300">
          Make a finished 4K movie in three steps: <b>add</b> your photos, videos and music, <b>arrange</b> them on the
          timeline, and <b>export</b> for YouTube or anywhere else.{' '}
          {isMobile && !isChromeOS ? 'Tap Help any time for a guide.' : 'Hover over any button to see what it does.'}
        </p>
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          {choices.map((choice) => (
            <button
              key={choice.title}
              type="button"
              onClick={choice.act}
              className="flex flex-col items-start rounded-lg bg-ink-700 p-4 text-left hover:bg-ink-600 hover:ring-2 hover:ring-accent"
            >
              <span className="text-2xl">{choice.emoji}</span>
              <span className="text-sm font-semibold text-slate-100">{choice.title}</span>
              <span className="text-xs text-slate-400">{choice.line}</span>
            </button>
          ))}
        </div>
        {previousWork && (
          <button
            type="button"
            onClick={closeThen(() => openProject(store, reprepareMissing, previousWork))}
            className="w-full rounded-lg border border-second/60 px-4 py-2 text-[13px] text-second hover:bg-second/10"
          >
            ↺ Carry on where I left off last time
          </button>
        )}
      </div>
    </Dialog>
  );
}
