// The root of the interface: picks the layout, keeps which dialog is open, runs the start-up work
// and owns the window's file drops and keyboard shortcuts.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { onToasts, type Toast } from '../model/toasts';
import { toolsInfo } from '../bridge/commands';
import { onFileDrop } from '../bridge/file-drop';
import { addFiles } from '../media/add-files';
import { scheduleAutosave } from '../project-files/project-files';
import { TooltipLayer, useCompact } from '../ui';
import { useCommands, useEditorStore, useStore } from '../ui/use-store';
import type { OpenDialog } from './dialog-state';
import { DropOverlay } from './drop-overlay';
import { Notifications } from './notifications';
import { newMovie, openProjectAsking, saveCurrentProject } from './project-commands';
import { ExportDialog, GuidedTour, HelpDialog, OpenReportDialog, WelcomeDialog, startUpdateCheck } from './regions';
import { useOpenedReport } from './use-opened-report';
import { handleShortcut } from './shortcuts';
import { versionLine } from './version-line';
import { WideLayout } from './wide-layout';
import { CompactLayout } from './compact-layout';
import type { RootCommands } from './root-commands';

let updateCheckStarted = false;

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function App() {
  const store = useEditorStore();
  const editing = useCommands();
  const compact = useCompact();
  const project = useStore((s) => s.project);
  const dirty = useStore((s) => s.dirty);
  const [dialog, setDialog] = useState<OpenDialog>('welcome');
  const [toasts, setToasts] = useState<readonly Toast[]>([]);
  const [dropHover, setDropHover] = useState(false);
  const [ffmpegVersionText, setFfmpegVersionText] = useState('');
  const opened = useOpenedReport();

  useEffect(() => onToasts(setToasts), []);

  useEffect(() => {
    // Strict mode mounts the root twice; the program still has one checker.
    if (updateCheckStarted) return;
    updateCheckStarted = true;
    startUpdateCheck();
  }, []);

  useEffect(() => {
    let live = true;
    toolsInfo().then(
      (info) => live && setFfmpegVersionText(versionLine(info.version)),
      (error: unknown) => live && setFfmpegVersionText(errorText(error)),
    );
    let stop: (() => void) | undefined;
    onFileDrop(
      (paths) => {
        if (!live) return;
        setDialog((open) => (open === 'welcome' ? null : open));
        // The project at the moment of the drop, not the one this effect saw.
        void addFiles(store, { paths, place: store.getState().project.main.length === 0 });
      },
      (hovering) => live && setDropHover(hovering),
    ).then(
      (unlisten) => {
        // A subscription that stands only after its root was removed ends at once, so a root
        // mounted twice still imports every drop once.
        if (live) stop = unlisten;
        else unlisten();
      },
      () => undefined, // without drop events the editor still works through its buttons
    );
    return () => {
      live = false;
      stop?.();
    };
  }, [store]);

  useEffect(() => {
    if (dirty) scheduleAutosave(store);
  }, [store, project, dirty]);

  useEffect(() => {
    const listener = (event: KeyboardEvent) => handleShortcut(event, { dialog, openDialog: setDialog, store, commands: editing });
    window.addEventListener('keydown', listener);
    return () => window.removeEventListener('keydown', listener);
  }, [dialog, store, editing]);

  const closeDialog = useCallback(() => setDialog(null), []);
  const openTour = useCallback(() => setDialog('tour'), []);
  const commands: RootCommands = useMemo(
    () => ({
      onNew: () => void newMovie(store),
      onOpen: () => void openProjectAsking(store),
      onSave: () => void saveCurrentProject(store),
      onHelp: () => setDialog('help'),
      onExport: () => setDialog('export'),
      onReport: () => setDialog('open-report'),
    }),
    [store],
  );

  return (
    <div data-dialog={dialog ?? ''} className={`${compact ? 'fixed inset-0' : 'h-screen'} flex select-none flex-col bg-ink-900 text-slate-100`}>
      {compact ? <CompactLayout dirty={dirty} {...commands} /> : <WideLayout ffmpegVersionText={ffmpegVersionText} {...commands} />}
      {dropHover && <DropOverlay />}
      <Notifications toasts={toasts} />
      {dialog === 'welcome' && <WelcomeDialog onClose={closeDialog} onTour={openTour} />}
      {dialog === 'tour' && <GuidedTour onClose={closeDialog} />}
      {dialog === 'help' && <HelpDialog onClose={closeDialog} onTour={openTour} />}
      {dialog === 'export' && <ExportDialog onClose={closeDialog} />}
      {dialog === 'open-report' && opened && <OpenReportDialog lines={opened.report.lines} onClose={closeDialog} />}
      <TooltipLayer />
    </div>
  );
}
