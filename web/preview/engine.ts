// The playback engine: the one owner of the preview canvas, the media elements that feed it and
// the playback clock. On every animation frame it reads the editor state, advances the playhead
// while playing, keeps every element positioned, started, paused and at the right volume, and
// draws the frame through composeFrame when something changed. It never edits the project.
//
// The clock is the page's monotonic clock, not the media elements: sound and playhead keep real
// time and late frames are skipped, never slowed. At Play the clock waits at the playhead until
// the photos about to show are decoded and every element under the playhead really plays, at most
// `startWaitMs`: a clock that ran ahead of a starting video would have to seek it again, and a
// photo decoded on the frame that first draws it stalls that frame. Once they are, the frame at the
// playhead is drawn and the clock starts on the next animation frame, after the web view has shown
// it: the web view's own work for that first picture must not eat into the movie.
import type { Media as MediaRecord, Project } from '../model/project';
import type { EditorStore } from '../model/store';
import { findMedia, movieLength } from '../model/timeline';
import { mediaFile } from '../model/media-file';
import { mediaUrl } from '../bridge/paths';
import { composeFrame } from '../render/compose-frame';
import { overlayRect } from '../render/overlays';
import type { DrawOptions, Picture } from '../render/picture';
import { context2d } from '../render/scratch';
import { hasVideoFrame, reportsShownFrames, watchShownFrames } from '../render/video-frame';
import { planPlayback, previewCanvasSize, type ElementPlan, type PlaybackPlan } from './playback-plan';
import { ImageCache, type CachedPicture } from './image-cache';
import { toast } from '../model/toasts';
import { decodePreviewPicture } from './preview-picture';
import { warmUpPage, type WarmUp } from './warm-up';

type Media = HTMLVideoElement | HTMLAudioElement;

export interface EngineOptions {
  /** The store whose state the engine plays and draws. */
  store: EditorStore;
  /** Milliseconds of a monotonic clock. */
  now?: () => number;
  /** Turns a media path into the URL an element loads. */
  url?: (path: string) => string;
  drawOptions?: DrawOptions;
}

/** Drift a running element may have before it is re-seeked, scaled by its rate when faster. */
const playingTolerance = 0.3;
const pausedTolerance = 0.02;
const prerollTolerance = 0.05;
/**
 * A parked element this close to where it should start plays from where it stands: seeking it
 * first would stall its start, and 0.1 s is within what a running element may drift.
 */
const startTolerance = 0.1;
/** Longest the clock waits at Play for the media under the playhead: a file that never plays must not hold it. */
const startWaitMs = 1000;
/** Pressing play this close to the end starts from the beginning. */
const endSlack = 0.03;

const outlineColour = '#E2C27C';

export const unreadablePictureMessage =
  'The preview cannot read one of your pictures, so it shows it without its colour changes. The exported movie keeps them.';

/** Says once per engine that a picture is shown without its colour changes. */
function tellUnreadableOnce(): () => void {
  let told = false;
  return () => {
    if (told) return;
    told = true;
    toast(unreadablePictureMessage, 'info', 8000);
  };
}

export class PreviewEngine {
  canvas: HTMLCanvasElement | null = null;
  readonly videos = new Map<string, HTMLVideoElement>();
  readonly audios = new Map<string, HTMLAudioElement>();
  // A picture that loads or fails: one more frame, with it or drawn without it.
  readonly images = new ImageCache({ load: decodePreviewPicture, onSettled: () => this.markDirty() });
  /** The page's drawing prepared ahead of Play, started at the first frame drawn on a canvas. */
  warmedUp: Promise<WarmUp | null> | null = null;
  dirty = true;
  raf = 0;
  baseT = 0;
  baseNow = 0;
  wasPlaying = false;
  lastProject: Project | null = null;

  private scratch: { a: HTMLCanvasElement; b: HTMLCanvasElement } | null = null;
  /** Elements that could not load their file: they are skipped and no longer force redraws. */
  private readonly failed = new WeakSet<Media>();
  /** A video element in use reported a new frame since the last draw. */
  private frameArrived = false;
  /** The last frame showed something that changes without a video frame report (a photo, a title alone). */
  private drawsEveryFrame = true;
  /** While the clock waits at Play: the clock time at which it starts anyway. */
  private startDeadline: number | null = null;
  /** While the clock waits at Play: the frame at the playhead has been drawn with everything it waited for. */
  private startFrameDrawn = false;
  /** Elements that fired 'playing' and have not paused or waited for data since (a seek is read from `seeking`). */
  private readonly running = new WeakSet<Media>();
  private readonly store: EditorStore;
  private readonly now: () => number;
  private readonly url: (path: string) => string;
  private readonly drawOptions: DrawOptions;

  constructor(options: EngineOptions) {
    this.store = options.store;
    this.now = options.now ?? (() => performance.now());
    this.url = options.url ?? mediaUrl;
    this.drawOptions = { onUnreadablePicture: tellUnreadableOnce(), ...options.drawOptions };
  }

  get layerA(): HTMLCanvasElement {
    return this.scratchPair().a;
  }

  get layerB(): HTMLCanvasElement {
    return this.scratchPair().b;
  }

  start(): void {
    if (this.raf) return;
    const loop = () => {
      this.raf = requestAnimationFrame(loop);
      this.tick();
    };
    this.raf = requestAnimationFrame(loop);
  }

  stop(): void {
    if (this.raf) cancelAnimationFrame(this.raf);
    this.raf = 0;
    for (const pool of [this.videos, this.audios] as Map<string, Media>[]) {
      for (const element of pool.values()) release(element);
      pool.clear();
    }
  }

  readonly markDirty = (): void => {
    this.dirty = true;
  };

  rebase(time: number): void {
    this.baseT = time;
    this.baseNow = this.now();
    this.dirty = true;
  }

  /** Playing, with the clock still waiting at the playhead for the media to start. */
  get starting(): boolean {
    return this.startDeadline !== null;
  }

  tick(): void {
    const state = this.store.getState();
    const project = state.project;
    const length = movieLength(project);
    let t = state.time;
    if (state.playing) {
      if (!this.wasPlaying) {
        this.baseT = t >= length - endSlack ? 0 : t;
        this.startDeadline = this.now() + startWaitMs;
        this.startFrameDrawn = false;
      }
      t = this.starting ? this.baseT : this.baseT + (this.now() - this.baseNow) / 1000;
      if (t >= length) {
        t = length;
        this.store.setState({ playing: false, time: length });
      } else {
        this.store.setState({ time: t });
      }
      if (this.drawsEveryFrame || this.frameArrived) this.dirty = true;
    } else if (this.frameArrived) {
      this.dirty = true;
    }
    this.wasPlaying = state.playing && t < length;
    if (!this.wasPlaying) this.startDeadline = null;
    if (project !== this.lastProject) {
      this.lastProject = project;
      this.dirty = true;
    }
    const plan = planPlayback(project, t);
    // Photos first: the elements start once they are decoded, so that no element runs ahead of
    // the waiting clock.
    const picturesReady = this.decodePictures(plan);
    this.syncAll(plan, this.wasPlaying && (picturesReady || !this.starting));
    const mayStart = this.starting && (this.now() >= this.startDeadline! || (picturesReady && this.elementsRunning(plan)));
    if (mayStart && (this.startFrameDrawn || !this.canvas)) {
      this.startDeadline = null;
      this.baseNow = this.now();
    } else if (mayStart) {
      this.dirty = true;
    }
    if (this.dirty && this.canvas) {
      this.dirty = false;
      this.frameArrived = false;
      this.draw(project, t);
      if (mayStart) this.startFrameDrawn = true;
      if (!this.warmedUp) {
        const { width, height } = previewCanvasSize(project);
        this.warmedUp = warmUpPage(width, height, this.drawOptions);
      }
    }
  }

  el<T extends Media>(pool: Map<string, T>, key: string, url: string, make: () => T): T {
    const old = pool.get(key);
    if (old && old.dataset.url === url) return old;
    if (old) release(old);
    const element = make();
    element.dataset.url = url;
    element.crossOrigin = 'anonymous';
    element.muted = true;
    if (element instanceof HTMLVideoElement) element.playsInline = true;
    element.preload = 'auto';
    element.addEventListener('seeked', this.markDirty);
    element.addEventListener('loadeddata', this.markDirty);
    element.addEventListener('error', () => this.fail(element));
    element.addEventListener('playing', () => this.running.add(element));
    for (const type of ['pause', 'waiting', 'emptied']) element.addEventListener(type, () => this.running.delete(element));
    if (element instanceof HTMLVideoElement) this.watchFrames(element, () => pool.get(key) === element);
    element.src = url;
    pool.set(key, element);
    return element;
  }

  sync(element: Media, plan: ElementPlan, playing: boolean): void {
    if (this.failed.has(element)) return;
    const volume = Math.min(1, Math.max(0, plan.volume));
    if (element.volume !== volume) element.volume = volume;
    const muted = plan.volume <= 0;
    if (element.muted !== muted) element.muted = muted;
    if (plan.active && playing) {
      if (element.playbackRate !== plan.rate) element.playbackRate = plan.rate;
      if (element.paused) {
        if (Math.abs(element.currentTime - plan.target) > startTolerance) element.currentTime = plan.target;
        // Refused (autoplay rules, a file still loading): the next frame tries again.
        element.play().catch(() => {});
      } else if (Math.abs(element.currentTime - plan.target) > playingTolerance * Math.max(1, plan.rate)) {
        element.currentTime = plan.target;
      }
    } else if (plan.active) {
      if (!element.paused) element.pause();
      if (Math.abs(element.currentTime - plan.target) > pausedTolerance && !element.seeking) element.currentTime = plan.target;
    } else {
      if (!element.paused) element.pause();
      if (plan.preroll && Math.abs(element.currentTime - plan.prerollAt) > prerollTolerance && !element.seeking) {
        element.currentTime = plan.prerollAt;
      }
    }
  }

  syncAll(plan: PlaybackPlan, playing: boolean): void {
    this.syncPool(this.videos, plan.videos, playing, () => document.createElement('video'));
    this.syncPool(this.audios, plan.audios, playing, () => document.createElement('audio'));
  }

  /** Asks for the photos about to show to be decoded; whether all of them are. */
  decodePictures(plan: PlaybackPlan): boolean {
    let ready = true;
    for (const media of plan.pictures) {
      if (this.picture(media).state === 'loading') ready = false;
    }
    return ready;
  }

  /** Every element under the playhead plays (or failed and never will). */
  elementsRunning(plan: PlaybackPlan): boolean {
    const running = (pool: Map<string, Media>, plans: ElementPlan[]) =>
      plans.every((p) => {
        const element = pool.get(p.key);
        if (!p.active || !element || this.failed.has(element)) return true;
        return this.running.has(element) && !element.paused && !element.seeking && element.readyState >= HTMLMediaElement.HAVE_FUTURE_DATA;
      });
    return running(this.videos, plan.videos) && running(this.audios, plan.audios);
  }

  drawable(media: MediaRecord, key: string): Picture | null {
    if (media.kind === 'image') {
      const { bitmap } = this.picture(media);
      return bitmap ? { el: bitmap, w: bitmap.width, h: bitmap.height } : null;
    }
    const video = this.videos.get(key);
    if (!video || !hasVideoFrame(video)) return null;
    return { el: video, w: video.videoWidth, h: video.videoHeight };
  }

  draw(project: Project, time: number): void {
    const canvas = this.canvas;
    if (!canvas) return;
    const { width, height } = previewCanvasSize(project);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const ctx = context2d(canvas);
    let waiting = false;
    let everyFrame = false;
    let looked = false;
    this.images.beginFrame();
    const lookup = (key: string, mediaId: string): Picture | null => {
      looked = true;
      const media = findMedia(project, mediaId);
      const picture = media ? this.drawable(media, key) : null;
      if (!picture && !(media && this.failedSource(media, key))) waiting = true;
      const video = media?.kind === 'video' ? this.videos.get(key) : undefined;
      if (!(video && reportsShownFrames(video))) everyFrame = true;
      return picture;
    };
    const complete = composeFrame(ctx, { project, time, width, height, pictures: lookup, scratch: this.scratchPair(), ...this.drawOptions });
    // A picture still on its way: draw again next frame. A file that failed never arrives.
    if (!complete && waiting) this.dirty = true;
    this.drawsEveryFrame = everyFrame || !looked || project.texts.some((t) => t.start <= time && time < t.start + t.duration);
    this.images.endFrame();
    this.drawSelectionOutline(ctx, project, time, width, height);
  }

  private drawSelectionOutline(ctx: CanvasRenderingContext2D, project: Project, time: number, W: number, H: number): void {
    const selection = this.store.getState().selection;
    if (selection?.kind !== 'overlay') return;
    const item = project.overlays.find((o) => o.id === selection.id);
    const media = item && findMedia(project, item.mediaId);
    if (!item || !media || !(item.start <= time && time < item.start + item.duration)) return;
    const rect = overlayRect(item, media.width || 16, media.height || 9, W, H);
    ctx.save();
    ctx.strokeStyle = outlineColour;
    ctx.lineWidth = 2;
    ctx.setLineDash([6, 4]);
    ctx.strokeRect(rect.x, rect.y, rect.w, rect.h);
    ctx.setLineDash([]);
    ctx.restore();
  }

  /** The photo's decoded picture from its preview file, loading from the first call. */
  private picture(media: MediaRecord): CachedPicture {
    return this.images.get(media.id, this.url(mediaFile(media, 'preview')));
  }

  /** Whether the element or picture that feeds a layer could not load its file: it never arrives. */
  private failedSource(media: MediaRecord, key: string): boolean {
    if (media.kind === 'image') return this.images.peek(media.id)?.state === 'failed';
    const video = this.videos.get(key);
    return video !== undefined && this.failed.has(video);
  }

  private syncPool<T extends Media>(pool: Map<string, T>, plans: ElementPlan[], playing: boolean, make: () => T): void {
    const inUse = new Set<string>();
    for (const plan of plans) {
      inUse.add(plan.key);
      this.sync(this.el(pool, plan.key, this.url(plan.path), make), plan, playing);
    }
    for (const [key, element] of pool) {
      if (inUse.has(key)) continue;
      release(element);
      pool.delete(key);
    }
  }

  private fail(element: Media): void {
    this.failed.add(element);
    // One more frame, drawn without it.
    this.dirty = true;
  }

  /** Draws each decoded video frame once: the web view reports every frame it shows. */
  private watchFrames(video: HTMLVideoElement, stillPooled: () => boolean): void {
    const stop = watchShownFrames(video, () => {
      if (stillPooled()) this.frameArrived = true;
      else stop();
    });
  }

  private scratchPair(): { a: HTMLCanvasElement; b: HTMLCanvasElement } {
    this.scratch ??= { a: document.createElement('canvas'), b: document.createElement('canvas') };
    return this.scratch;
  }
}

/** Stops an element and lets go of its file now, not at garbage collection. */
function release(element: Media): void {
  element.pause();
  element.removeAttribute('src');
  element.load();
}
