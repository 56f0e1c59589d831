// A picture's size and samples as its file's header states them, read from the first bytes
// without decoding anything: a 225-byte JPEG may claim 20000 × 20000 pixels, which a decoder would
// allocate whole, and a 16-bit RGBA PNG costs eight bytes a pixel. Pure: bytes in, header out
// (null when the bytes are of no kind known here or end too soon).

export interface PixelSize {
  width: number;
  height: number;
}

/** What one pixel costs once decoded: how many samples, of how many bytes each. */
export interface PictureHeader extends PixelSize {
  channels: number;
  bytesPerSample: number;
}

/** How many bytes of a file are read for its header: JPEG's size can sit after large EXIF and colour profile blocks. */
export const headerBytes = 512 * 1024;

const ascii = (bytes: Uint8Array, at: number, length: number) => String.fromCharCode(...bytes.subarray(at, at + length));

function reader(bytes: Uint8Array) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const fits = (at: number, length: number) => at >= 0 && at + length <= bytes.length;
  return {
    fits,
    u8: (at: number) => (fits(at, 1) ? view.getUint8(at) : NaN),
    u16: (at: number, little = false) => (fits(at, 2) ? view.getUint16(at, little) : NaN),
    u24le: (at: number) => (fits(at, 3) ? view.getUint16(at, true) + (view.getUint8(at + 2) << 16) : NaN),
    u32: (at: number, little = false) => (fits(at, 4) ? view.getUint32(at, little) : NaN),
    i32le: (at: number) => (fits(at, 4) ? view.getInt32(at, true) : NaN),
  };
}

type Read = ReturnType<typeof reader>;

/** Bytes a sample of `bits` takes once decoded: decoders keep anything over 8 bits in two. */
const sampleBytes = (bits: number) => (Number.isFinite(bits) && bits > 8 ? 2 : 1);

const sized = (width: number, height: number, channels = 4, bytesPerSample = 1): PictureHeader | null =>
  Number.isFinite(width) && Number.isFinite(height)
    ? { width, height, channels: Number.isFinite(channels) && channels > 0 ? channels : 4, bytesPerSample }
    : null;

/** PNG: the colour type's samples (a palette is decoded to red, green, blue and alpha) at the stated depth. */
function pngHeader(r: Read): PictureHeader | null {
  const channels = ({ 0: 1, 2: 3, 3: 4, 4: 2, 6: 4 } as Record<number, number>)[r.u8(25)] ?? 4;
  return sized(r.u32(16), r.u32(20), channels, sampleBytes(r.u8(24)));
}

/** BMP: four samples where its pixels hold more than three bytes, two bytes each beyond 32 bits a pixel. */
function bmpHeader(r: Read): PictureHeader | null {
  // Rows stored top-down have a negative height.
  const header = r.u32(14, true);
  if (header === 12) return sized(r.u16(18, true), r.u16(20, true), 3, 1);
  const bits = r.u16(28, true);
  return sized(Math.abs(r.i32le(18)), Math.abs(r.i32le(22)), bits >= 32 ? 4 : 3, bits > 32 ? 2 : 1);
}

/** JPEG: the first start-of-frame segment (SOF0 to SOF15 but DHT, JPG and DAC), walking the segments. */
function jpegSize(r: Read): PictureHeader | null {
  let at = 2;
  while (r.fits(at, 4)) {
    if (r.u8(at) !== 0xff) return null;
    const marker = r.u8(at + 1);
    // Fill bytes and markers without a length.
    if (marker === 0xff) {
      at += 1;
      continue;
    }
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
      at += 2;
      continue;
    }
    const isFrame = marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
    if (isFrame) return sized(r.u16(at + 7), r.u16(at + 5), r.u8(at + 9), sampleBytes(r.u8(at + 4)));
    // The scan starts: no frame header came before it.
    if (marker === 0xda || marker === 0xd9) return null;
    at += 2 + r.u16(at + 2);
  }
  return null;
}

/** TIFF: the first directory's ImageWidth (256), ImageLength (257), BitsPerSample (258) and SamplesPerPixel (277). */
function tiffSize(r: Read, little: boolean): PictureHeader | null {
  const directory = r.u32(4, little);
  const entries = r.u16(directory, little);
  let width = NaN;
  let height = NaN;
  let bits = 1;
  let channels = 1;
  for (let i = 0; i < entries; i++) {
    const entry = directory + 2 + 12 * i;
    const tag = r.u16(entry, little);
    const short = r.u16(entry + 2, little) === 3;
    const value = short ? r.u16(entry + 8, little) : r.u32(entry + 8, little);
    if (tag === 256) width = value;
    if (tag === 257) height = value;
    if (tag === 277) channels = value;
    // More than two shorts do not fit the entry: it holds where they are. The first counts for all.
    if (tag === 258) bits = short && r.u32(entry + 4, little) > 2 ? r.u16(r.u32(entry + 8, little), little) : value;
  }
  return sized(width, height, channels, sampleBytes(bits));
}

/** HEIF and AVIF: the largest image spatial extent (`ispe`) box (tiles and thumbnails have their own), and
 * the deepest samples any pixel information (`pixi`) box states. */
function isoImageSize(bytes: Uint8Array, r: Read): PictureHeader | null {
  let best: PictureHeader | null = null;
  let bits = 8;
  for (let at = bytes.indexOf(0x69); at >= 0 && at + 16 <= bytes.length; at = bytes.indexOf(0x69, at + 1)) {
    if (ascii(bytes, at, 4) === 'pixi') {
      for (let channel = 0; channel < r.u8(at + 8); channel++) bits = Math.max(bits, r.u8(at + 9 + channel) || 0);
    }
    if (ascii(bytes, at, 4) !== 'ispe') continue;
    const size = sized(r.u32(at + 8), r.u32(at + 12));
    if (size && (!best || size.width * size.height > best.width * best.height)) best = size;
  }
  return best && { ...best, bytesPerSample: sampleBytes(bits) };
}

/** The size and samples the header states, or null. */
export function pictureHeaderSize(bytes: Uint8Array): PictureHeader | null {
  const r = reader(bytes);
  if (r.u16(0) === 0xffd8) return jpegSize(r);
  if (ascii(bytes, 0, 8) === '\x89PNG\r\n\x1a\n' && ascii(bytes, 12, 4) === 'IHDR') return pngHeader(r);
  if (ascii(bytes, 0, 4) === 'GIF8') return sized(r.u16(6, true), r.u16(8, true));
  if (ascii(bytes, 0, 2) === 'BM') return bmpHeader(r);
  if (ascii(bytes, 0, 4) === 'RIFF' && ascii(bytes, 8, 4) === 'WEBP') {
    const chunk = ascii(bytes, 12, 4);
    if (chunk === 'VP8X') return sized(r.u24le(24) + 1, r.u24le(27) + 1);
    if (chunk === 'VP8L') {
      const bits = r.u32(21, true);
      return sized((bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1);
    }
    if (chunk === 'VP8 ') return sized(r.u16(26, true) & 0x3fff, r.u16(28, true) & 0x3fff);
    return null;
  }
  if (ascii(bytes, 0, 4) === 'II*\0') return tiffSize(r, true);
  if (ascii(bytes, 0, 4) === 'MM\0*') return tiffSize(r, false);
  if (ascii(bytes, 4, 4) === 'ftyp') return isoImageSize(bytes, r);
  return null;
}
