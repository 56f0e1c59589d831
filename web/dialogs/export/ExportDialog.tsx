// Export: tick destinations, adjust each, choose the folder, then watch the run in the same frame.
import { useStore } from '../../ui/use-store';
import { movieLength } from '../../model/timeline';
import { toast } from '../../model/toasts';
import { Dialog, useCompact } from '../../ui';
import { revealFile } from '../../bridge/commands';
import { isMacIPadApp, isMobile } from '../../bridge/platform';
import { ExportFooter } from './ExportFooter';
import { PresetList } from './PresetList';
import { PresetSettings } from './PresetSettings';
import { ProgressView } from './ProgressView';
import { listedPresetGroups, type Capabilities } from './preset-choice';
import { dialogPlatform, useExportDialog } from './use-export-dialog';

export interface ExportDialogProps {
  onClose: () => void;
}

function reveal(file: string) {
  revealFile(file).catch((error: unknown) =>
    toast(`Could not show the file in its folder: ${error instanceof Error ? error.message : String(error)}`, 'bad'),
  );
}

export function ExportDialog({ onClose }: ExportDialogProps) {
  const [state, actions] = useExportDialog(onClose);
  const project = useStore((s) => s.project);
  const compact = useCompact();

  if (state.jobs) {
    return (
      <Dialog title={state.running ? 'Exporting your movie…' : 'Export finished'} onClose={actions.close}>
        <ProgressView
          jobs={state.jobs}
          running={state.running}
          alsoPhotos={state.alsoPhotos}
          platform={dialogPlatform}
          macIPadApp={isMacIPadApp}
          onReveal={reveal}
          onCancel={actions.cancel}
          onBack={actions.back}
          onDone={onClose}
        />
      </Dialog>
    );
  }

  const capabilities: Capabilities = { platform: dialogPlatform, tools: state.tools, caps: state.caps };
  const groups = listedPresetGroups(capabilities, state.choice.ticked, project);
  const listClass = compact ? 'max-h-[34vh] overflow-y-auto border-b border-ink-700' : 'max-h-[62vh] w-[330px] shrink-0 overflow-y-auto border-r border-ink-700';
  const settingsClass = compact ? 'max-h-[30vh] overflow-y-auto' : 'max-h-[62vh] min-w-0 flex-1 overflow-y-auto';
  return (
    <Dialog title="Export your movie" wide onClose={actions.close}>
      <div className={compact ? 'flex flex-col' : 'flex'}>
        <div className={listClass}>
          <PresetList groups={groups} choice={state.choice} onClick={actions.clickPreset} />
        </div>
        <div className={settingsClass}>
          <PresetSettings
            presetId={state.choice.current}
            settings={state.choice.ticked.get(state.choice.current)}
            project={project}
            capabilities={capabilities}
            mobile={isMobile}
            onEdit={actions.editCurrent}
          />
        </div>
      </div>
      <ExportFooter
        platform={dialogPlatform}
        macIPadApp={isMacIPadApp}
        folder={state.folder}
        folderPending={state.folderPending}
        uploadKit={state.uploadKit}
        alsoPhotos={state.alsoPhotos}
        tickedCount={state.choice.ticked.size}
        movieEmpty={movieLength(project) === 0}
        starting={state.running}
        onChooseFolder={actions.chooseFolder}
        onUploadKit={actions.setUploadKit}
        onAlsoPhotos={actions.setAlsoPhotos}
        onStart={actions.start}
      />
    </Dialog>
  );
}
