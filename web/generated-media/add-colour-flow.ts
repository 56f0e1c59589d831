// The add-colour-flow command: FFmpeg renders 12 s of moving colour at the movie's size and frame
// rate into the work folder; the clip goes at the end of the main track. Desktop only.
import { createCommands } from '../model/commands';
import type { EditorStore } from '../model/store';
import { toast } from '../model/toasts';
import { pickEncoder } from '../export/encoders';
import { inShell, isIOS, isMobile } from '../bridge/platform';
import { toolsInfo } from '../bridge/commands';
import { runFfmpeg } from '../bridge/ffmpeg';
import { joinPath } from '../bridge/paths';
import { addGeneratedMedia } from '../media/preparation';
import { colourFlowArgs, flowSeconds } from '../generate/flow';
import { colourFlowFileName } from '../generate/file-names';
import { checkSeed } from './seed';

/** Rejects with FFmpeg's error text when it fails; nothing is added then. The caller shows
 * "Could not create the animated background.". `onProgress` hears how far FFmpeg has come (0..1). */
export async function addColourFlow(store: EditorStore, seed: number, onProgress?: (progress: number) => void): Promise<void> {
  if (!inShell) {
    toast('Animated backgrounds need the desktop app.');
    return;
  }
  if (isMobile) {
    toast(
      `Animated backgrounds are made on the computer version. ${isIOS ? 'On iPad' : 'Here'}, use a still backdrop: it moves gently too.`,
    );
    return;
  }
  checkSeed(seed);
  const { width, height, fps } = store.getState().project;
  const info = await toolsInfo();
  const output = joinPath(info.cache, colourFlowFileName(seed, width, height, fps));
  toast('Creating animated background…');
  const encoder = pickEncoder('h264', info.encoders, true) ?? 'libx264';
  await runFfmpeg(colourFlowArgs(seed, { width, height, fps }, encoder, output), onProgress && ((secs) => onProgress(secs / flowSeconds)));
  const media = addGeneratedMedia(store, {
    path: output,
    name: `Colour flow #${seed}`,
    kind: 'video',
    duration: flowSeconds,
    width,
    height,
    rotation: 0,
    fps,
    hasAudio: false,
    template: 'flow',
  });
  createCommands(store).addMediaToTrack(media);
  toast(`Colour flow #${seed} is ready: it is at the end of your movie.`, 'ok');
}
