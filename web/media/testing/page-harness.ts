// Loaded into the real program's page by end-to-end tests and benchmarks: exposes the bridge's
// import, preparation and project-file functions, with a store of their own, so a test can drive
// them against the real host, web view and FFmpeg.
import { editorStore } from '../../model/store';
import { newProject } from '../../model/project';
import { importFiles } from '../media-import';
import { preparationQueue, reprepareMissing } from '../preparation';
import { openProject, saveProject } from '../../project-files/project-files';
import { fileExists, toolsInfo } from '../../bridge/commands';
import { onToasts, type Toast } from '../../model/toasts';

const { getState, loadProject } = editorStore;

const toasts: Toast[] = [];
onToasts((list) => list.forEach((t) => toasts.some((s) => s.id === t.id) || toasts.push(t)));

/** Resolves once no preparation is running or waiting. */
async function preparationIdle(pollMs = 25): Promise<void> {
  while (preparationQueue.running > 0 || preparationQueue.waiting > 0) {
    await new Promise((resolve) => setTimeout(resolve, pollMs));
  }
}

const harness = {
  getState,
  loadProject,
  newProject,
  // The workflows act on the bundle's store, the one a mounted editor shows.
  importFiles: (paths: readonly string[]) => importFiles(editorStore, paths),
  reprepareMissing: () => reprepareMissing(editorStore),
  openProject: (path?: string) => openProject(editorStore, reprepareMissing, path),
  saveProject: (saveAs?: boolean) => saveProject(editorStore, saveAs),
  fileExists,
  toolsInfo,
  preparationIdle,
  toasts,
};

declare global {
  interface Window {
    __tesselonHarness?: typeof harness;
  }
}

window.__tesselonHarness = harness;
