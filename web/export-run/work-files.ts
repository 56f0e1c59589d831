// The files one export writes into the work folder (its graphs, the list of its pieces, its title
// pictures), recorded as they are written so that exactly these are removed when the export ends,
// however it ends. Nothing is removed for matching a name.
import { removeWorkFile, writeBase64, writeText } from '../bridge/commands';

export interface WorkFiles {
  writeText(path: string, text: string): Promise<void>;
  writeBase64(path: string, data: string): Promise<void>;
  /** Removes every file written so far; a file that cannot be removed is left, never an error. */
  removeAll(): Promise<void>;
}

export function recordedWorkFiles(): WorkFiles {
  const made = new Set<string>();
  // Recorded before the write: a write that fails halfway may still have left the file.
  const writing = async (path: string, write: () => Promise<void>) => {
    made.add(path);
    await write();
  };
  return {
    writeText: (path, text) => writing(path, () => writeText(path, text)),
    writeBase64: (path, data) => writing(path, () => writeBase64(path, data)),
    async removeAll() {
      const paths = [...made];
      made.clear();
      await Promise.all(paths.map((path) => removeWorkFile(path).catch(() => undefined)));
    },
  };
}
