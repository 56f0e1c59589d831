// Storing generated pictures and sound: a file in the work folder inside the desktop and mobile
// shells, the data itself as a data: URL in a plain browser.
import { inShell } from '../bridge/platform';
import { toolsInfo, writeBase64 } from '../bridge/commands';
import { joinPath } from '../bridge/paths';

/** Writes the Base64 data once under `name` in the work folder and answers its path; outside
 * the shells answers a data: URL of that type. */
export async function storeGenerated(name: string, mimeType: string, base64: string): Promise<string> {
  if (!inShell) return `data:${mimeType};base64,${base64}`;
  const path = joinPath((await toolsInfo()).cache, name);
  await writeBase64(path, base64);
  return path;
}
