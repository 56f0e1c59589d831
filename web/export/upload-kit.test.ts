import { describe, expect, it } from 'vitest';
import { newAudioItem, newMainClip, newProject, newTextItem, type Project, type TextItem } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { captionsSrt, chapterTime, descriptionText, srtTime, thumbnailSize, thumbnailTime } from './upload-kit';

const text = (start: number, words: string, role: TextItem['role'] = 'title', duration = 4): TextItem => ({
  ...newTextItem(start, words, {}, duration),
  role,
});
const withTexts = (texts: TextItem[], name = 'Trip'): Project => ({ ...newProject(name), texts });

describe('srtTime and chapterTime', () => {
  it.each([
    [3725.5, '01:02:05,500'],
    [0, '00:00:00,000'],
    [1.0004, '00:00:01,000'],
    [59.9996, '00:01:00,000'],
    [36000, '10:00:00,000'],
  ])('srtTime(%f) = %s', (seconds, text) => {
    expect(srtTime(seconds)).toBe(text);
  });

  it.each([
    [0, '0:00'],
    [5.9, '0:05'],
    [70, '1:10'],
    [754, '12:34'],
    [3723, '1:02:03'],
  ])('chapterTime(%f) = %s', (seconds, text) => {
    expect(chapterTime(seconds)).toBe(text);
  });
});

describe('descriptionText', () => {
  it.each([
    ['one title: no chapters', [text(0, 'Hello')], ['Trip', '', 'Made with Tesselon']],
    [
      'chapters at 0.5 s and 75 s',
      [text(75, 'Beach', 'chapter'), text(0.5, 'Start')],
      ['Trip', '', 'Chapters', '0:00 Start', '1:15 Beach', '', 'Made with Tesselon'],
    ],
    [
      'chapters at 3 s and 75 s get an intro',
      [text(3, 'Start'), text(75, 'Beach')],
      ['Trip', '', 'Chapters', '0:00 Intro', '0:03 Start', '1:15 Beach', '', 'Made with Tesselon'],
    ],
    [
      'captions are not chapters; white space folds to one blank',
      [text(0, 'Our\n  day'), text(1, 'spoken', 'caption'), text(3725, 'Late\tnight')],
      ['Trip', '', 'Chapters', '0:00 Our day', '1:02:05 Late night', '', 'Made with Tesselon'],
    ],
    [
      'equal starts keep list order',
      [text(10, 'First'), text(10, 'Second')],
      ['Trip', '', 'Chapters', '0:00 Intro', '0:10 First', '0:10 Second', '', 'Made with Tesselon'],
    ],
  ])('%s', (_name, texts, lines) => {
    expect(descriptionText(withTexts(texts))).toBe(lines.join('\r\n'));
  });
});

describe('captionsSrt', () => {
  it('numbers the captions in time order, CR LF throughout, one empty line between cues', () => {
    const texts = [text(5, 'Second line', 'caption', 2.5), text(0, 'Title'), text(1, 'First\nline', 'caption', 3)];
    expect(captionsSrt(withTexts(texts))).toBe(
      '1\r\n00:00:01,000 --> 00:00:04,000\r\nFirst\nline\r\n' +
        '\r\n' +
        '2\r\n00:00:05,000 --> 00:00:07,500\r\nSecond line\r\n',
    );
  });

  it('is empty without captions', () => {
    expect(captionsSrt(withTexts([text(0, 'Title')]))).toBe('');
  });
});

describe('thumbnail', () => {
  const photo = fakeMedia('image', 0, 'pic');
  const song = fakeMedia('audio', 60, 'song');

  it.each([
    ['the middle of the first title', withTexts([text(6, 'Later'), text(2, 'Caption', 'caption'), text(3, 'First', 'title', 2)]), 4],
    ['half of a 3 s movie', { ...newProject(), media: [photo], main: [{ ...newMainClip(photo), out: 3 }] }, 1.5],
    ['at most 2 s into a 60 s movie', { ...newProject(), media: [song], audio: [newAudioItem(song, 0, 'music')] }, 2],
    ['0 for an empty movie', newProject(), 0],
  ] as const)('%s', (_name, project, time) => {
    expect(thumbnailTime(project as Project)).toBe(time);
  });

  it.each([
    [1920, 1080, 1280, 720],
    [1080, 1080, 1280, 720],
    [1080, 1920, 720, 1280],
  ])('a %i x %i movie gets %i x %i', (width, height, w, h) => {
    expect(thumbnailSize({ width, height })).toEqual({ width: w, height: h });
  });
});
