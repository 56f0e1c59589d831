// Shared by the page and the picture workers.

/** The blob as a data URL ("data:<its type>;base64,…"); fails with the message "image". */
export function blobDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(new Error('image'));
    reader.readAsDataURL(blob);
  });
}
