import { describe, expect, it } from 'vitest';
import type { Project } from './project';
import { newAudioItem, newMainClip, newOverlayItem, newProject, newTextItem } from './project';
import { fakeMedia } from './test-fixtures';
import {
  filePathAfterOpening,
  notAProjectMessage,
  projectToJson,
  readProjectFile,
  worthAutosaving,
} from './project-file';

const photo = { ...fakeMedia('image', 0, 'media-photo'), work: '/w/media-photo_work.jpg', thumb: 'data:image/jpeg;base64,AA' };
const clip = { ...fakeMedia('video', 6, 'media-clip'), proxy: '/w/p.mp4', wave: '/w/w.png' };
const song = fakeMedia('audio', 30, 'media-song');

function fullProject(): Project {
  const main = [newMainClip(photo), { ...newMainClip(clip), transition: { kind: 'fade', duration: 0.8 } }];
  return {
    ...newProject('Trip'),
    media: [photo, clip, song],
    main,
    texts: [{ ...newTextItem(1, 'Line one\nLine "two" \u2028', { outline: '#000000' }), role: 'caption' }],
    overlays: [newOverlayItem(clip, 2)],
    audio: [newAudioItem(song, 0, 'music'), newAudioItem(clip, 3, 'voice')],
  };
}

describe('projectToJson', () => {
  it('writes compact JSON with the keys in the record order', () => {
    const text = projectToJson({ ...fullProject(), fps: 25 });
    expect(text).not.toMatch(/\n {2}/);
    expect(Object.keys(JSON.parse(text))).toEqual([
      'version', 'name', 'width', 'height', 'fps', 'background', 'duckMusic', 'normalize',
      'media', 'main', 'texts', 'overlays', 'audio',
    ]);
    expect(text.startsWith('{"version":1,"name":"Trip","width":3840,')).toBe(true);
    expect(text).toContain('"transition":null');
    expect(text).not.toContain('undefined');
  });

  it('survives a round trip unchanged', () => {
    const project = fullProject();
    const text = projectToJson(project);
    const { project: read, dropped } = readProjectFile(text);
    expect(dropped).toBe(0);
    expect(read).toEqual(project);
    expect(projectToJson(read)).toBe(text);
  });
});

describe('readProjectFile', () => {
  it.each([
    ['not JSON', '{"version":1,'],
    ['a list', '[1]'],
    ['null', 'null'],
    ['version as text', '{"version":"1","main":[]}'],
    ['version 2', '{"version":2,"main":[]}'],
    ['no main', '{"version":1}'],
    ['main not a list', '{"version":1,"main":{}}'],
    ['media not a list', '{"version":1,"main":[],"media":"x"}'],
    ['audio null', '{"version":1,"main":[],"audio":null}'],
    ['a zero width', '{"version":1,"main":[],"width":0}'],
    ['a name that is a number', '{"version":1,"main":[],"name":5}'],
  ])('refuses %s', (_name, text) => {
    expect(() => readProjectFile(text)).toThrow(notAProjectMessage);
  });

  it('fills what a minimal file leaves out and keeps unknown top-level keys', () => {
    const { project } = readProjectFile('{"version":1,"main":[],"extra":{"a":1}}');
    expect(project).toEqual({ ...newProject(), extra: { a: 1 } });
    expect(project).toMatchObject({ name: 'My movie', width: 3840, height: 2160, fps: 30, media: [] });
    expect(projectToJson(project).endsWith(',"audio":[],"extra":{"a":1}}')).toBe(true);
  });

  it('leaves out records of the wrong shape and items whose media is missing', () => {
    const good = fullProject();
    const { mediaId: _drop, ...clipWithoutMedia } = good.main[0];
    const file = {
      ...good,
      media: [...good.media, { id: 'media-x', path: '/x' }, 'junk'],
      main: [...good.main, clipWithoutMedia, { ...good.main[0], mediaId: song.id }, { ...good.main[0], in: '0' }],
      texts: [...good.texts, { ...good.texts[0], style: null }],
      overlays: [...good.overlays, { ...good.overlays[0], mediaId: 'media-x' }],
      audio: [...good.audio, { ...good.audio[0], track: 'main' }, null],
    };
    const { project, dropped } = readProjectFile(JSON.stringify(file));
    expect(project).toEqual(good);
    expect(dropped).toBe(9);
  });
});

describe('opening and autosave rules', () => {
  it.each([
    ['/home/me/Trip.tesselon', '/home/me/Trip.tesselon'],
    ['/home/me/.local/share/app/autosave.tesselon', null],
    ['/home/me/my-autosave.tesselon', null],
  ])('%s opens with file path %s', (path, expected) => {
    expect(filePathAfterOpening(path)).toBe(expected);
  });

  it('autosaves a project that holds media or texts', () => {
    const empty = newProject();
    expect(worthAutosaving(empty)).toBe(false);
    expect(worthAutosaving({ ...empty, media: [song] })).toBe(true);
    expect(worthAutosaving({ ...empty, texts: [newTextItem(0, 'x')] })).toBe(true);
  });
});
