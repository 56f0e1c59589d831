// Injected into the real program's page by the export suite and the export benchmark: the
// interface's own export runner and model, bundled apart from the page's script so that a test can
// drive them against the real host without a test hook in the product.
import { newAudioItem, newMainClip, newProject, newTextItem } from '../../../web/model/project';
import { editorStore } from '../../../web/model/store';
import { onToasts, type Toast } from '../../../web/model/toasts';
import { buildExportGraph } from '../../../web/export/export-graph';
import { findPreset } from '../../../web/export/presets';
import { runOrder, segmentedExport } from '../../../web/export/segmented-export';
import { runExports, type ExportRunRequest } from '../../../web/export-run/export-runner';
import { probeFile, toolsInfo } from '../../../web/bridge/commands';
import { mediaFromProbe } from '../../../web/media/probe-media';
import { importFiles } from '../../../web/media/media-import';
import { joinPath } from '../../../web/bridge/paths';
import { makeJobs } from '../../../web/dialogs/export/start-export';

const toasts: Toast[] = [];
onToasts((list) => {
  for (const toast of list) if (!toasts.some((t) => t.id === toast.id)) toasts.push(toast);
});

(window as unknown as Record<string, unknown>).__TESSELON_EXPORT__ = {
  newProject,
  newMainClip,
  newTextItem,
  newAudioItem,
  getState: editorStore.getState,
  loadProject: editorStore.loadProject,
  buildExportGraph,
  segmentedExport,
  runOrder,
  findPreset,
  // The suites export the project they loaded into the program's store.
  runExports: (request: Omit<ExportRunRequest, 'store'>) => runExports({ ...request, store: editorStore }),
  toolsInfo,
  joinPath,
  makeJobs,
  probeFile,
  mediaFromProbe,
  // Adds files as the library does: probed, then prepared in the background.
  importFiles: (paths: string[]) => importFiles(editorStore, paths),
  toasts,
};
