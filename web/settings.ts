// Values of this build that nothing else decides: who makes the program, where it asks for
// updates, and where FFmpeg's sources are. One place, so a rebrand or a new service touches one file.

export const makerCompanyName = 'Halvenmark';
export const makerWebDomain = 'halvenmark.example';
export const makerSupportEmail = 'support@halvenmark.example';

/** Scheme and host of the update service, no trailing slash. */
export const updateServiceBaseUrl = 'https://updates.halvenmark.example';

export const ffmpegWebDomain = 'ffmpeg.org';
/** A secure link: `openExternal` opens nothing else. */
export const ffmpegSourceUrl = 'https://ffmpeg.org/download.html#get-sources';
