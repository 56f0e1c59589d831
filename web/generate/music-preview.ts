// Short samples of a tune through the speakers. One preview slot: a new request stops what
// plays, and when requests overlap only the newest is heard and remembered, whatever order their
// renderings finish in. A stop also drops a request still rendering, so nothing starts after it.
import type { MusicRequest } from './moods';
import { renderMusic } from './render-music';

/** Seconds of a preview: a complete short piece with its own intro, outro and fades. */
export const previewSeconds = 14;

interface Preview {
  request: MusicRequest;
  output: AudioContext;
  player: AudioBufferSourceNode;
}

let playing: Preview | null = null;
/** Bumped by every request and stop; a rendering that finishes under an older number is dropped. */
let latestRequest = 0;

function release(preview: Preview): void {
  try {
    preview.player.stop();
  } catch {
    // never started
  }
  void preview.output.close().catch(() => {});
}

/** Stops and forgets the playing preview, and drops any request still rendering. */
export function stopMusicPreview(): void {
  latestRequest++;
  const preview = playing;
  playing = null;
  if (preview) release(preview);
}

/** The request whose preview is playing, or null. */
export function currentMusicPreview(): MusicRequest | null {
  return playing ? playing.request : null;
}

/**
 * Stops any preview, renders the tune at `length` seconds and plays it once. Resolves true once
 * it plays, false when a newer request or a stop came first (it is then never heard). Rejects
 * with the reason when it cannot be rendered or played; nothing is left playing or remembered.
 */
export async function playMusicPreview(request: MusicRequest, length = previewSeconds): Promise<boolean> {
  stopMusicPreview();
  const ticket = latestRequest;
  // Made at once, inside the user's click, so autoplay rules let it sound after the rendering.
  const output = new AudioContext();
  let buffer: AudioBuffer;
  try {
    // At the long track's own rate: the patterns are drawn after the rate-sized reverb and noise,
    // so another rate would give another tune. The output resamples.
    buffer = await renderMusic(request, length);
  } catch (error) {
    void output.close().catch(() => {});
    throw error;
  }
  if (ticket !== latestRequest) {
    void output.close().catch(() => {});
    return false;
  }
  const player = output.createBufferSource();
  const preview: Preview = { request, output, player };
  try {
    player.buffer = buffer;
    player.connect(output.destination);
    player.onended = () => {
      if (playing === preview) {
        playing = null;
        release(preview);
      }
    };
    player.start();
    void output.resume().catch(() => {});
  } catch (error) {
    release(preview);
    throw error;
  }
  playing = preview;
  return true;
}
