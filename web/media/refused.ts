// A file preparation must not take on, with the words the user is told: a picture larger than the
// program can frame, a playlist posing as a video.
export class MediaRefused extends Error {}
