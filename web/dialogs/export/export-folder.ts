// The folder exports go to: remembered between openings, and never one that has gone.

export const exportFolderKey = 'tn.exportFolder';

export function storedExportFolder(): string {
  try {
    return globalThis.localStorage?.getItem(exportFolderKey) ?? '';
  } catch {
    return ''; // storage refused (private mode): nothing remembered
  }
}

export function rememberExportFolder(folder: string): void {
  try {
    globalThis.localStorage?.setItem(exportFolderKey, folder);
  } catch {
    // the folder is simply not remembered
  }
}

/**
 * The folder the dialog settles on once the host has reported the Videos folder. Phones and
 * tablets always save into theirs; a remembered folder that has been removed or renamed (or sat
 * on a drive no longer plugged in) gives way to Videos, so the first export does not fail in it.
 */
export async function openingFolder(options: {
  stored: string;
  videos: string;
  mobile: boolean;
  exists: (path: string) => Promise<boolean>;
}): Promise<string> {
  const { stored, videos, mobile, exists } = options;
  if (mobile || !stored) return videos;
  // A check that cannot be made keeps the user's choice.
  const there = await exists(stored).catch(() => true);
  return there ? stored : videos;
}
