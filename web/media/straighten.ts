// Levelling crooked shots: measure the tilt of a clip's middle frame and set its `straighten` to
// cancel it. A clip whose frame cannot be loaded or read is skipped with a message (when not
// quiet), and a whole-movie run goes on with the next clip.
import type { EditorStore } from '../model/store';
import { withSidewaysBlurred, withStraighten } from '../model/clip-edits';
import { findMedia } from '../model/timeline';
import { toast } from '../model/toasts';
import { measureTurnedTilt } from '../render/picture-tilt';
import { loadMediaFrame } from './media-frame';

export const notPreparedMessage = 'The preview copy is still being prepared. Try again in a moment.';
export const levelMessage = 'This shot already looks level (or has no clear horizon or upright lines to measure).';

export interface StraightenOptions {
  quiet?: boolean;
  store: EditorStore;
  /** Loads the frame to measure; the media's preview or working copy by default. */
  loadFrame?: typeof loadMediaFrame;
}

/** Levels one main clip; returns the measured tilt, 0 when nothing was changed. */
export async function straightenClip(clipId: string, options: StraightenOptions): Promise<number> {
  const { quiet = false, store, loadFrame = loadMediaFrame } = options;
  const project = store.getState().project;
  const clip = project.main.find((c) => c.id === clipId);
  const media = clip && findMedia(project, clip.mediaId);
  if (!clip || !media) return 0;
  let tilt: number;
  try {
    tilt = measureTurnedTilt(await loadFrame(media, (clip.in + clip.out) / 2), clip.visual.rotate);
  } catch (error) {
    if (!quiet) {
      const loading = error instanceof Error && /^Could not load/.test(error.message);
      toast(loading ? notPreparedMessage : `This shot could not be measured: ${String(error instanceof Error ? error.message : error)}`, 'info');
    }
    return 0;
  }
  if (tilt === 0) {
    if (!quiet) toast(levelMessage, 'info');
    return 0;
  }
  // The project as it is now: edits made while the frame loaded are kept.
  store.commit(withStraighten(clipId, -tilt));
  if (!quiet) toast(`Straightened by ${Math.abs(tilt).toFixed(1)}°`, 'ok');
  return tilt;
}

/** Levels every video clip one after another, then gives sideways clips the blurred background. */
export async function straightenAll(options: Omit<StraightenOptions, 'quiet'>): Promise<number> {
  const { store } = options;
  let levelled = 0;
  for (const clip of store.getState().project.main) {
    const project = store.getState().project;
    const media = findMedia(project, clip.mediaId);
    if (!media || media.kind === 'image') continue;
    if ((await straightenClip(clip.id, { ...options, quiet: true })) !== 0) levelled++;
  }
  store.commit(withSidewaysBlurred);
  toast(
    levelled > 0
      ? `Levelled ${levelled} crooked clip${levelled > 1 ? 's' : ''}; sideways footage now sits on a blurred background.`
      : 'Checked every clip: nothing needed levelling. Vertical footage sits on a blurred background.',
    'ok',
    6000,
  );
  return levelled;
}
