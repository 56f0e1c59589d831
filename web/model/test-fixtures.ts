// Small record builders shared by the model's tests and benchmarks.
import type { Media, MediaKind } from './project';

export function fakeMedia(kind: MediaKind, duration = 0, id = `media-${kind}-${duration}`): Media {
  return {
    id,
    path: `/videos/${id}`,
    name: id,
    kind,
    duration: kind === 'image' ? 0 : duration,
    width: kind === 'audio' ? 0 : 1920,
    height: kind === 'audio' ? 0 : 1080,
    rotation: 0,
    fps: kind === 'audio' ? 0 : 30,
    hasAudio: kind !== 'image',
    status: 'ready',
  };
}
