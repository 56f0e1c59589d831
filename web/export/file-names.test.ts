// The names of the files an export writes, movies and upload kit alike.
import { describe, expect, it } from 'vitest';
import { exportFileName, kitFileNames, maxFileNameBytes, safeFileName } from './file-names';

const bytes = (text: string) => new TextEncoder().encode(text).length;
// Text that UTF-8 carries whole has no lone surrogate.
const whole = (text: string) => new TextDecoder().decode(new TextEncoder().encode(text)) === text;

describe('file names', () => {
  it.each([
    [' My/Film ', 'My_Film'],
    ['a\\b:c*d?e"f<g>h|i', 'a_b_c_d_e_f_g_h_i'],
    ['   ', 'movie'],
    ['Été 🎬', 'Été 🎬'],
    // Control characters and halves of a character pair go; a whole pair stays.
    ['holiday.jpg\u0000', 'holiday.jpg'],
    ['holiday.jpg\ud800', 'holiday.jpg'],
    ['Trip\nPart 2\r\t\u007f\u0085\u2028', 'TripPart 2'],
    ['\udc00\ud83c\udfac\ud83c', '🎬'],
    ['\u0000\n', 'movie'],
  ])('safeFileName(%j) is %j', (text, safe) => expect(safeFileName(text)).toBe(safe));

  it('names the two files of the " My/Film " case', () => {
    expect(exportFileName(' My/Film ', 'YouTube 1080p', 'mp4')).toBe('My_Film - YouTube 1080p.mp4');
    expect(exportFileName(' My/Film ', 'Instagram Reels / Stories', 'mp4')).toBe('My_Film - Instagram Reels _ Stories.mp4');
  });

  it('cuts a long movie name to 255 bytes between whole characters, keeping preset and extension', () => {
    for (const unit of ['a', 'é', '語', '🎬']) {
      const name = exportFileName(unit.repeat(300), 'YouTube 1080p', 'mp4');
      expect(bytes(name)).toBeLessThanOrEqual(maxFileNameBytes);
      expect(bytes(name)).toBeGreaterThan(maxFileNameBytes - 4);
      expect(name.endsWith(' - YouTube 1080p.mp4')).toBe(true);
      // No lone half of a character: the text survives a round trip through UTF-8.
      expect(new TextDecoder().decode(new TextEncoder().encode(name))).toBe(name);
      expect(name.replaceAll(unit, '')).toBe(' - YouTube 1080p.mp4');
    }
    expect(exportFileName('x', 'p'.repeat(400), 'mov')).toMatch(/^x - p+\.mov$/);
    expect(bytes(exportFileName('x', 'p'.repeat(400), 'mov'))).toBe(255);
  });
});


describe('kitFileNames', () => {
  it('names the three files after the movie, as its movie files are', () => {
    expect(kitFileNames(' My/Movie ')).toEqual({
      description: 'My_Movie - description.txt',
      captions: 'My_Movie - captions.srt',
      thumbnail: 'My_Movie - thumbnail.jpg',
    });
    // An empty or blank name gives a real name, not " - thumbnail.jpg".
    for (const name of ['', '   ', '\n\u0000']) expect(kitFileNames(name).thumbnail).toBe('movie - thumbnail.jpg');
    expect(kitFileNames('holiday.jpg\u0000').thumbnail).toBe('holiday.jpg - thumbnail.jpg');
  });

  it('cuts a long movie name to 255 bytes, keeping the kind of file', () => {
    for (const unit of ['q', 'é', '語', '🎬']) {
      const kit = kitFileNames(unit.repeat(300));
      for (const [kind, name] of Object.entries(kit)) {
        expect(bytes(name), kind).toBeLessThanOrEqual(maxFileNameBytes);
        expect(bytes(name), kind).toBeGreaterThan(maxFileNameBytes - 4);
        expect(whole(name)).toBe(true);
      }
      expect(kit.thumbnail.replaceAll(unit, '')).toBe(' - thumbnail.jpg');
      expect(kit.description.replaceAll(unit, '')).toBe(' - description.txt');
    }
  });
});

describe('any movie name', () => {
  // Every code unit that could trouble a file name, FFmpeg's lists or the host, mixed with text.
  const pieces = ['a', ' ', '.', '/', '\\', "'", '#', 'é', '🎬', '\ud83c', '\udfac', '\u0000', '\n', '\r', '\t', '\u001b', '\u007f',
    '\u0085', '\u009f', '\u2028', '\u2029', '\ufeff', '語'];
  function randomName(seed: number): string {
    let state = seed;
    const next = () => (state = (state * 1103515245 + 12345) % 2147483648);
    return Array.from({ length: next() % 300 }, () => pieces[next() % pieces.length]).join('');
  }

  it('gives names of whole text without control characters, within 255 bytes', () => {
    const control = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/;
    for (let seed = 1; seed <= 2000; seed++) {
      const name = randomName(seed);
      const files = [exportFileName(name, 'YouTube 4K', 'mp4'), ...Object.values(kitFileNames(name))];
      for (const file of files) {
        expect(whole(file), JSON.stringify(file)).toBe(true);
        expect(control.test(file), JSON.stringify(file)).toBe(false);
        expect(bytes(file)).toBeLessThanOrEqual(maxFileNameBytes);
        expect(file).not.toMatch(/^[ -]/);
        expect(file).not.toMatch(/[\\/]/);
      }
    }
  });
});
