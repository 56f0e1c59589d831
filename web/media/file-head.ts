// The first bytes of a file, read through the media server without reading the rest: what a
// picture's header states is known before anything decodes it.
import { mediaUrl } from '../bridge/paths';
import { headerBytes } from '../render/picture-header';

/** The first bytes of a file through the media server, to read its header; none when it cannot be read. */
export async function fileHead(path: string): Promise<Uint8Array> {
  try {
    const response = await fetch(mediaUrl(path), { headers: { Range: `bytes=0-${headerBytes - 1}` } });
    if (!response.ok || !response.body) return new Uint8Array();
    // A server that ignored the range would send the whole file: only the head is read.
    const reader = response.body.getReader();
    const head = new Uint8Array(headerBytes);
    let size = 0;
    while (size < headerBytes) {
      const { done, value } = await reader.read();
      if (done) break;
      const part = value.subarray(0, headerBytes - size);
      head.set(part, size);
      size += part.length;
    }
    await reader.cancel().catch(() => undefined);
    return head.subarray(0, size);
  } catch {
    return new Uint8Array();
  }
}
