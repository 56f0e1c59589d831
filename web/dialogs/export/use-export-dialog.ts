// The export dialog's state, alive from opening to closing, and what its controls do with it.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ExportJob } from '../../export/export-job';
import type { ExportSettings } from '../../export/presets';
import { toast } from '../../model/toasts';
import { useEditorStore } from '../../ui/use-store';
import { deviceCaps, fileExists, toolsInfo } from '../../bridge/commands';
import { confirmBox, pickExportFolder } from '../../bridge/dialogs';
import { inShell, isAndroid, isIOS, isMobile } from '../../bridge/platform';
import type { DeviceCaps } from '../../bridge/mobile';
import type { ToolsInfo } from '../../bridge/shell-api';
import { openingFolder, storedExportFolder } from './export-folder';
import { defaultDeviceCaps, fitChoiceToDevice, initialChoice, togglePreset, type DialogPlatform, type PresetChoice } from './preset-choice';
import { startExport } from './start-export';

export const dialogPlatform: DialogPlatform = isAndroid ? 'android' : isIOS ? 'ios' : 'desktop';

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export interface ExportDialogState {
  tools: ToolsInfo | null;
  caps: DeviceCaps;
  choice: PresetChoice;
  folder: string;
  /** While the Videos folder (or whether the remembered folder is still there) is being looked up. */
  folderPending: boolean;
  uploadKit: boolean;
  alsoPhotos: boolean;
  /** The run's jobs; while present the progress view shows. */
  jobs: ExportJob[] | null;
  running: boolean;
}

export interface ExportDialogActions {
  clickPreset(presetId: string): void;
  /** Changes the shown preset's settings. */
  editCurrent(patch: Partial<ExportSettings>): void;
  chooseFolder(): void;
  setUploadKit(on: boolean): void;
  setAlsoPhotos(on: boolean): void;
  start(): void;
  cancel(): void;
  back(): void;
  /** The frame's close button and backdrop: refused while a run is in progress. */
  close(): void;
}

export function useExportDialog(onClose: () => void): [ExportDialogState, ExportDialogActions] {
  const store = useEditorStore();
  const [tools, setTools] = useState<ToolsInfo | null>(null);
  const [caps, setCaps] = useState<DeviceCaps>(defaultDeviceCaps);
  const [choice, setChoice] = useState<PresetChoice>(initialChoice);
  const [folder, setFolder] = useState(storedExportFolder);
  const [folderPending, setFolderPending] = useState(true);
  // The folder the dialog settles on, for a press of Export that comes before the answer.
  const openingFolderLookup = useRef<Promise<string> | null>(null);
  const [uploadKit, setUploadKit] = useState(true);
  const [alsoPhotos, setAlsoPhotos] = useState(true);
  const [jobs, setJobs] = useState<ExportJob[] | null>(null);
  const [running, setRunning] = useState(false);
  const cancelRun = useRef<(() => void) | null>(null);
  // A folder the user picks while the host is still answering is not overruled by the answer.
  const folderPicked = useRef(false);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    let open = true;
    const lookup = toolsInfo()
      .then((info) => {
        if (open) setTools(info);
        return openingFolder({ stored: storedExportFolder(), videos: info.videos, mobile: isMobile, exists: fileExists });
      })
      .catch(() => storedExportFolder()); // no survey: every format stays offered, and the remembered folder is kept
    openingFolderLookup.current = lookup;
    void lookup.then((chosen) => {
      if (!open) return;
      if (!folderPicked.current) setFolder(chosen);
      setFolderPending(false);
    });
    if (isAndroid) {
      void deviceCaps()
        .then((answer) => {
          if (!open) return;
          setCaps(answer);
          setChoice((now) => fitChoiceToDevice(now, answer));
        })
        .catch(() => undefined);
    }
    return () => {
      open = false;
      alive.current = false;
    };
  }, []);

  const state: ExportDialogState = { tools, caps, choice, folder, folderPending, uploadKit, alsoPhotos, jobs, running };

  const clickPreset = useCallback((presetId: string) => setChoice((now) => togglePreset(now, presetId)), []);
  const editCurrent = useCallback((patch: Partial<ExportSettings>) => {
    setChoice((now) => {
      const settings = now.ticked.get(now.current);
      if (!settings) return now;
      const ticked = new Map(now.ticked);
      ticked.set(now.current, { ...settings, ...patch });
      return { ...now, ticked };
    });
  }, []);

  const actions: ExportDialogActions = {
    clickPreset,
    editCurrent,
    chooseFolder() {
      pickExportFolder(folder || undefined)
        .then((chosen) => {
          if (chosen && alive.current) {
            folderPicked.current = true;
            setFolder(chosen);
            setFolderPending(false);
          }
        })
        .catch((error: unknown) => toast(`Could not open the folder chooser: ${errorText(error)}`, 'bad'));
    },
    setUploadKit,
    setAlsoPhotos,
    start() {
      if (running) return;
      setRunning(true);
      // A press while the folder is still being looked up starts once it is known.
      const where = folderPicked.current ? Promise.resolve(folder) : (openingFolderLookup.current ?? Promise.resolve(folder));
      where.then((chosen) => startExport({
        store,
        ticked: choice.ticked,
        folder: chosen,
        uploadKit,
        photos: isIOS && alsoPhotos,
        inShell,
        mobile: isMobile,
        exists: fileExists,
        confirm: confirmBox,
        onStart(first, cancel) {
          cancelRun.current = cancel;
          setJobs(first);
        },
        onJobs: (list) => {
          if (alive.current) setJobs(list);
        },
      }))
        .catch((error: unknown) => toast(`The export could not start: ${errorText(error)}`, 'bad'))
        .finally(() => {
          cancelRun.current = null;
          if (alive.current) setRunning(false);
        });
    },
    cancel: () => cancelRun.current?.(),
    back: () => setJobs(null),
    close() {
      if (running && jobs) return;
      onClose();
    },
  };
  return [state, actions];
}
