// Loaded into the real program's page by the playback benchmark and the end-to-end suite: a
// playback engine of its own, with its own store and canvas, and the timeline panel rendered over
// a project of any size, so the benchmark can time them in the program's web view against the
// real media server; and the preview and timeline panels mounted over the whole window on this
// bundle's store, beside the import and preparation harness, so a test can
// drive them with real pointer events.
import '../../media/testing/page-harness';
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { defaultVisual, newMainClip, newProject, newTextItem, type Media, type Project } from '../../model/project';
import { createEditorStore, editorStore } from '../../model/store';
import { createCommands } from '../../model/commands';
import { findMedia } from '../../model/timeline';
import { PreviewPanel } from '../PreviewPanel';
import { enginesOf } from '../panel-engines';
import { seekTo } from '../playhead';
import { PreviewEngine } from '../engine';
import { previewCanvasSize } from '../playback-plan';
import { TimelinePanel } from '../../timeline/TimelinePanel';
import { emptySlots, gapsOver } from './frame-gaps';
import { decodedOn } from '../preview-picture';

const { addMediaToTrack } = createCommands(editorStore);

export interface PlaybackFigures {
  seconds: number;
  /** Frames drawn on the canvas. */
  drawn: number;
  /**
   * Slots of the movie (one frame of the project's rate each) that got no new picture while the
   * clock ran: drawing twice in one slot does not make up for a slot with none.
   */
  late: number;
  /** The longest wall-clock time between two frames drawn while the clock ran, in milliseconds. */
  longestGapMs: number;
  /** The movie time of the frame that ended the longest gap, in seconds. */
  longestGapAt: number;
  /** Every such gap over 100 ms: its length in milliseconds and the movie time that ended it, in seconds. */
  longGaps: { ms: number; at: number }[];
  /** Seeks of the videos while playing: the first start of each, and any re-seek after a drift. */
  seeks: number;
  /** Share of the wall-clock time the engine's frames took on the main thread, in per cent. */
  busyPercent: number;
  /** Animation frames the engine got while playing, per second. */
  ticksPerSecond: number;
  /** From the first playing frame to the last: playhead time gained minus wall-clock time passed, in milliseconds. */
  clockDriftMs: number;
  /** From pressing play to the first frame with the clock running (it waits for the media to start), in milliseconds. */
  startMs: number;
  /** The longest the page's thread was held while the clock ran, in milliseconds. */
  blockedMs: number;
  /** Milliseconds of main thread spent in the engine's drawing per drawn frame (median). */
  drawMs: number;
  /** Milliseconds of main thread spent in the engine's whole frame, syncing the elements and drawing (median over every frame). */
  tickMs: number;
}

/**
 * Animation frames per second the page gets with nothing drawn, or with a preview-sized canvas
 * shown as `play` shows it and filled anew on every frame: the ceilings the preview plays under.
 */
async function frameRate(seconds: number, repaint = false): Promise<number> {
  const canvas = document.createElement('canvas');
  canvas.width = 960;
  canvas.height = 540;
  canvas.style.cssText = 'position:fixed;left:20px;top:60px;z-index:99999;width:768px;height:432px';
  if (repaint) document.body.appendChild(canvas);
  const ctx = canvas.getContext('2d')!;
  let frames = 0;
  let running = true;
  const count = () => {
    frames++;
    if (repaint) {
      ctx.fillStyle = `hsl(${(frames * 7) % 360} 60% 50%)`;
      ctx.fillRect(0, 0, 960, 540);
    }
    if (running) requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
  const started = performance.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  running = false;
  canvas.remove();
  return frames / ((performance.now() - started) / 1000);
}

/** The longest step between neighbours of an ascending list of times, rounded. */
function longestBetween(times: number[]): number {
  return Math.round(Math.max(0, ...times.slice(1).map((at, i) => at - times[i])));
}

/** Plays the project for `seconds` on a canvas shown at preview size; what the engine drew. */
async function play(project: Project, seconds: number): Promise<PlaybackFigures> {
  const store = createEditorStore();
  store.loadProject(project);
  const engine = new PreviewEngine({ store });
  const canvas = document.createElement('canvas');
  const { width, height } = previewCanvasSize(project);
  canvas.style.cssText = `position:fixed;left:20px;top:60px;z-index:99999;width:${width * 0.8}px;height:${height * 0.8}px`;
  document.body.appendChild(canvas);
  engine.canvas = canvas;
  const draws: number[] = [];
  const drawnAt: number[] = [];
  const drawTimes: number[] = [];
  const tickTimes: number[] = [];
  const draw = engine.draw.bind(engine);
  engine.draw = (p, t) => {
    const before = performance.now();
    draw(p, t);
    drawTimes.push(performance.now() - before);
    draws.push(before);
    drawnAt.push(t);
  };
  // The playhead and the wall clock at the first and the latest frame with the clock running.
  let firstPlaying: { at: number; time: number } | null = null;
  let lastPlaying: { at: number; time: number } | null = null;
  const tick = engine.tick.bind(engine);
  engine.tick = () => {
    const before = performance.now();
    tick();
    tickTimes.push(performance.now() - before);
    const { playing, time } = store.getState();
    if (!playing || engine.starting) return;
    lastPlaying = { at: before, time };
    firstPlaying ??= lastPlaying;
  };
  // Every element loaded and parked at the start before the clock runs. The engine makes its
  // elements on its first frame, so the wait starts after that frame.
  engine.start();
  const ready = performance.now() + 10000;
  const loading = () => tickTimes.length === 0 || [...engine.videos.values()].some((v) => v.readyState < 3);
  while (performance.now() < ready && loading()) await new Promise((r) => setTimeout(r, 50));
  draws.length = 0;
  drawnAt.length = 0;
  drawTimes.length = 0;
  tickTimes.length = 0;
  // Seeks of a running video: each one stalls its picture while the web view seeks.
  let seeks = 0;
  const countSeek = () => seeks++;
  const videos = [...engine.videos.values()];
  for (const video of videos) video.addEventListener('seeking', countSeek);
  // A timer every 10 ms: the longest time between two of its calls is about the longest the
  // page's thread was held, by the engine or by the web view's work on it.
  const beats: number[] = [];
  const beat = setInterval(() => beats.push(performance.now()), 10);
  const started = performance.now();
  store.setState({ playing: true });
  await new Promise((r) => setTimeout(r, seconds * 1000));
  clearInterval(beat);
  const wall = (performance.now() - started) / 1000;
  const first = firstPlaying as { at: number; time: number } | null;
  const last = lastPlaying as { at: number; time: number } | null;
  for (const video of videos) video.removeEventListener('seeking', countSeek);
  engine.stop();
  canvas.remove();
  // Only frames drawn with the clock running: the wait at Play is `startMs`.
  const frames = draws.map((at, i) => ({ at, time: drawnAt[i] })).filter((f) => first !== null && f.at >= first.at);
  const longest = gapsOver(frames, -1).reduce((a, b) => (b.ms > a.ms ? b : a), { ms: 0, at: 0 });
  const median = (xs: number[]) => Number((xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)] ?? 0).toFixed(2));
  return {
    seconds: wall,
    drawn: draws.length,
    late: emptySlots(frames, project.fps),
    longestGapMs: longest.ms,
    longestGapAt: longest.at,
    longGaps: gapsOver(frames, 100),
    blockedMs: longestBetween(beats.filter((at) => first !== null && at >= first.at)),
    clockDriftMs: first && last ? Math.round((last.time - first.time) * 1000 - (last.at - first.at)) : NaN,
    startMs: first ? Math.round(first.at - started) : NaN,
    seeks,
    busyPercent: Math.round((tickTimes.reduce((sum, ms) => sum + ms, 0) / (wall * 1000)) * 100),
    ticksPerSecond: Number((tickTimes.length / wall).toFixed(1)),
    drawMs: median(drawTimes),
    tickMs: median(tickTimes),
  };
}

/** A project of `count` photo clips with titles, for timing the timeline. */
function bigProject(count: number): Project {
  const media: Media[] = [];
  const main = [];
  for (let i = 0; i < count; i++) {
    const m: Media = {
      id: `m${i}`,
      path: `/photos/${i}.jpg`,
      name: `Photo ${i}.jpg`,
      kind: 'image',
      duration: 0,
      width: 4000,
      height: 3000,
      rotation: 0,
      fps: 30,
      hasAudio: false,
      status: 'ready',
    };
    media.push(m);
    main.push({ ...newMainClip(m), id: `c${i}`, transition: i % 3 === 0 ? { kind: 'fade' as const, duration: 1 } : null });
  }
  const texts = Array.from({ length: Math.floor(count / 10) }, (_, i) => ({ ...newTextItem(i * 20, `Chapter ${i}`), id: `t${i}` }));
  return { ...newProject(), media, main, texts };
}

/** Milliseconds to render the timeline panel over a project of `count` clips: the first render and re-renders after edits. */
function timeTimeline(count: number, edits = 20): { first: number; edit: number; zoom: number } {
  const host = document.body.appendChild(document.createElement('div'));
  host.style.cssText = 'position:fixed;left:0;bottom:0;width:1400px;height:300px;z-index:99999';
  const root = createRoot(host);
  editorStore.loadProject(bigProject(count));
  editorStore.setState({ zoom: 60 });
  const timed = (work: () => void) => {
    const before = performance.now();
    flushSync(work);
    host.getBoundingClientRect();
    void host.offsetHeight;
    return performance.now() - before;
  };
  const first = timed(() => root.render(createElement(TimelinePanel)));
  const editTimes: number[] = [];
  const zoomTimes: number[] = [];
  for (let i = 0; i < edits; i++) {
    editTimes.push(timed(() => editorStore.update((p) => ({ ...p, texts: p.texts.map((t, k) => (k === 0 ? { ...t, start: t.start + 0.1 } : t)) }))));
    zoomTimes.push(timed(() => editorStore.setState({ zoom: i % 2 ? 60 : 84 })));
  }
  root.unmount();
  host.remove();
  const median = (xs: number[]) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  return { first, edit: median(editTimes), zoom: median(zoomTimes) };
}

/** The preview above the timeline, over the whole window, as the wide layout places them. */
function mountEditor(): void {
  const host = document.body.appendChild(document.createElement('div'));
  host.style.cssText = 'position:fixed;inset:0;z-index:99999;display:flex;flex-direction:column';
  host.dataset.testEditor = '';
  const preview = host.appendChild(document.createElement('div'));
  preview.style.cssText = 'flex:1;min-height:0';
  preview.dataset.tour = 'preview';
  const timeline = host.appendChild(document.createElement('div'));
  timeline.style.cssText = 'height:300px;flex-shrink:0';
  createRoot(preview).render(createElement(PreviewPanel));
  createRoot(timeline).render(createElement(TimelinePanel));
}

/** Places imported media on the main track, in order. */
function addToMain(mediaIds: string[]): void {
  for (const id of mediaIds) {
    const media = findMedia(editorStore.getState().project, id);
    if (media) addMediaToTrack(media, { track: 'main' });
  }
}

/** What the engine's pooled video elements play, by key. */
function videoSources(): Record<string, { src: string; paused: boolean; time: number }> {
  return Object.fromEntries(enginesOf(editorStore).flatMap((engine) => [...engine.videos]).map(([key, v]) => [key, { src: v.currentSrc, paused: v.paused, time: v.currentTime }]));
}

(window as unknown as { __tesselonPreview: unknown }).__tesselonPreview = {
  mountEditor,
  addToMain,
  videoSources,
  /** The engine of the mounted preview panel. */
  panelEngine: () => enginesOf(editorStore)[0],
  decodedOn,
  seekTo: (time: number) => seekTo(time, editorStore),
  store: editorStore,
  play,
  frameRate,
  timeTimeline,
  newProject,
  newMainClip,
  newTextItem,
  defaultVisual,
};
