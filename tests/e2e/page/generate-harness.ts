// Injected into the real program's page by the generated-content suite and benchmark: the
// generators and the commands that add their output, with the store they work on, so a test can
// drive them against the real host, web view and FFmpeg without a test hook in the product.
import { newMainClip, newProject } from '../../../web/model/project';
import { editorStore } from '../../../web/model/store';
import { onToasts, type Toast } from '../../../web/model/toasts';
import { toolsInfo } from '../../../web/bridge/commands';
import { preparationQueue } from '../../../web/media/preparation';
import { renderMusic } from '../../../web/generate/render-music';
import { encodeWav } from '../../../web/generate/wav';
import { paintBackdrop } from '../../../web/generate/backdrops';
import { quickMovieStyles, type QuickMovieStyle } from '../../../web/generate/quick-movie';
import type { MusicRequest } from '../../../web/generate/moods';
import { addBackdrop } from '../../../web/generated-media/add-backdrop';
import { addColourFlow } from '../../../web/generated-media/add-colour-flow';
import { flowPicture, flowSwatchFrame } from '../../../web/generate/flow';
import { addMusic } from '../../../web/generated-media/add-music';
import { applyStyle } from '../../../web/generated-media/apply-style';
import { storeGenerated } from '../../../web/generated-media/work-file';

const toasts: Toast[] = [];
onToasts((list) => list.forEach((t) => toasts.some((s) => s.id === t.id) || toasts.push(t)));

/** Resolves once no preparation is running or waiting. */
async function preparationIdle(pollMs = 25): Promise<void> {
  while (preparationQueue.running > 0 || preparationQueue.waiting > 0) {
    await new Promise((resolve) => setTimeout(resolve, pollMs));
  }
}

/** Both channels of a rendered tune as Base64 of their 32-bit float samples. */
async function renderMusicSamples(mood: string, seed: number, seconds: number): Promise<string[]> {
  const buffer = await renderMusic({ mood, seed }, seconds);
  return [0, 1].map((c) => {
    const bytes = new Uint8Array(buffer.getChannelData(c).buffer.slice(0));
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
}

const harness = {
  newProject,
  newMainClip,
  getState: editorStore.getState,
  loadProject: editorStore.loadProject,
  toolsInfo,
  preparationIdle,
  renderMusic,
  renderMusicSamples,
  encodeWav,
  paintBackdrop,
  quickMovieStyles,
  // The workflows act on the program's store, as the library's buttons do.
  addBackdrop: (kind: string, seed: number, title?: string | null) => addBackdrop(editorStore, kind, seed, title),
  addColourFlow: (seed: number, onProgress?: (progress: number) => void) => addColourFlow(editorStore, seed, onProgress),
  flowPicture,
  flowSwatchFrame,
  addMusic: (request: MusicRequest) => addMusic(editorStore, request),
  applyStyle: (style: QuickMovieStyle, titleText: string, withMusic: boolean) => applyStyle(editorStore, style, titleText, withMusic),
  storeGenerated,
  toasts,
};

(window as unknown as Record<string, unknown>).__tesselonGenerate = harness;
