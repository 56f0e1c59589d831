// An export that could not be written, told from FFmpeg's error output, in words the user can act
// on: FFmpeg itself ends such a run with lines of statistics and "Conversion failed!".

const mb = 1000 * 1000;

/** Whether FFmpeg's error output says the disk (or the user's share of it) ran out of room. */
export function saysDiskFull(errorText: string): boolean {
  return /No space left on device|Disk quota exceeded/i.test(errorText);
}

/** Whether FFmpeg's error output says a file in the folder could not be created or written. */
export function saysCannotWrite(errorText: string, folder: string): boolean {
  return errorText.split('\n').some((line) => line.includes(folder) && /Permission denied|Read-only file system/i.test(line));
}

/** "The disk is full: …": the room left in the folder's disk and the export's estimated size. */
export function diskFullMessage(folder: string, freeBytes: number, neededMB: number): string {
  const free = Math.max(0, Math.floor(freeBytes / mb));
  const needed = Math.max(1, Math.ceil(neededMB));
  return `The disk is full: ${folder} has ${free} MB free; this export needs about ${needed} MB.`;
}

/** Whether the disk has less room than the export's estimated size. */
export function lacksRoom(freeBytes: number, neededMB: number): boolean {
  return freeBytes < neededMB * mb;
}

export function cannotWriteMessage(folder: string): string {
  return `Tesselon cannot write into ${folder}. Choose another folder in the export settings.`;
}

/** The export folder is not there (removed, or on a disk no longer attached). */
export function missingFolderMessage(folder: string): string {
  return `The folder ${folder} does not exist. Choose another folder in the export settings.`;
}
