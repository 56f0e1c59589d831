// Reading a picture file into a bitmap, on the page or on a worker.

/**
 * Fetches the picture at `url` and decodes it as a picture element shows it: turned upright by its
 * EXIF orientation. The web view decodes it away from the calling thread. Rejects when it cannot
 * be read.
 */
export async function decodePictureFile(url: string, signal?: AbortSignal): Promise<ImageBitmap> {
  const response = await fetch(url, { signal });
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  return createImageBitmap(await response.blob(), { imageOrientation: 'from-image' });
}
