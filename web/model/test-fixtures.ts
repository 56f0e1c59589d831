// Small record builders shared by the model's tests and benchmarks.
import { newMainClip, newProject, type Media, type MediaKind, type Project } from './project';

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

/** Four photo clips c1..c4 of 4 s, each after the first coming in with a 1 s fade: c1 0..4, c2 3..7, c3 6..10, c4 9..13. */
export function fourClips(media: Media[] = []): Project {
  const photo = fakeMedia('image', 0, 'photo');
  const fade = { kind: 'fade' as const, duration: 1 };
  const main = ['c1', 'c2', 'c3', 'c4'].map((id, i) => ({ ...newMainClip(photo), id, transition: i > 0 ? fade : null }));
  return { ...newProject(), media: [photo, ...media], main };
}
