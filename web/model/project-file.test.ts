import { describe, expect, it } from 'vitest';
import type { Media, Project } from './project';
import { defaultTextStyle, newAudioItem, newMainClip, newOverlayItem, newProject, newTextItem } from './project';
import { openReport, reportLines } from './open-report';
import { fakeMedia } from './test-fixtures';
import { isMadeId } from './ids';
import { projectProblems } from './testing/check-project';
import {
  deepestNesting,
  filePathAfterOpening,
  newerProjectMessage,
  notAProjectMessage,
  projectToJson,
  readProjectFile,
  worthAutosaving,
} from './project-file';

const photo = { ...fakeMedia('image', 0, 'mediaphoto01'), work: '/w/mediaphoto01_work.jpg', thumb: 'data:image/jpeg;base64,AA' };
const clip = { ...fakeMedia('video', 6, 'mediaclip001'), thumb: '/w/mediaclip001_thumb.jpg', proxy: '/w/mediaclip001_proxy.mp4',
  wave: '/w/mediaclip001_wave.png' };
/** The work folder the tests read projects for. */
const work = '/w';
const song = fakeMedia('audio', 30, 'mediasong001');

function fullProject(): Project {
  const main = [newMainClip(photo), { ...newMainClip(clip), transition: { kind: 'fade' as const, duration: 0.8 } }];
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
    const { project: read, dropped } = readProjectFile(text, work);
    expect(dropped).toBe(0);
    expect(read).toEqual(project);
    expect(projectToJson(read)).toBe(text);
  });
});

/** A project as the program saved it before its records were declared as field tables. */
const savedBefore = String.raw`{"version":1,"name":"Trip","width":3840,"height":2160,"fps":30,"background":"#000000","duckMusic":true,"normalize":true,"media":[{"id":"mediaphoto01","path":"/videos/mediaphoto01","name":"mediaphoto01","kind":"image","duration":0,"width":1920,"height":1080,"rotation":0,"fps":30,"hasAudio":false,"status":"ready","work":"/w/mediaphoto01_work.jpg"},{"id":"mediaclip001","path":"/videos/mediaclip001","name":"mediaclip001","kind":"video","duration":6,"width":1920,"height":1080,"rotation":0,"fps":30,"hasAudio":true,"status":"ready","proxy":"/w/mediaclip001_proxy.mp4"},{"id":"mediasong001","path":"/videos/mediasong001","name":"mediasong001","kind":"audio","duration":30,"width":0,"height":0,"rotation":0,"fps":0,"hasAudio":true,"status":"ready"}],"main":[{"id":"mabcdefg123","mediaId":"mediaphoto01","in":0,"out":4,"speed":1,"volume":1,"mute":false,"fadeIn":0,"fadeOut":0,"visual":{"rotate":0,"straighten":0,"flipH":false,"flipV":false,"fit":"blur","zoom":1,"panX":0,"panY":0,"look":"none","brightness":0,"contrast":1,"saturation":1,"motion":"zoom-in","stabilize":false},"transition":null},{"id":"mabcdefg124","mediaId":"mediaclip001","in":0,"out":6,"speed":1,"volume":1,"mute":false,"fadeIn":0,"fadeOut":0,"visual":{"rotate":0,"straighten":0,"flipH":false,"flipV":false,"fit":"blur","zoom":1,"panX":0,"panY":0,"look":"none","brightness":0,"contrast":1,"saturation":1,"motion":"none","stabilize":false},"transition":{"kind":"wipeleft","duration":0.5}}],"texts":[{"id":"tabcdefg123","start":1,"duration":4,"text":"Hello","role":"title","style":{"font":"Segoe UI","size":0.09,"weight":800,"italic":false,"color":"#ffffff","outline":null,"outlineWidth":0.06,"shadow":true,"box":"#000000","boxOpacity":0.55,"align":"center","x":0.5,"y":0.5,"uppercase":false,"spacing":0,"anim":"fade"}}],"overlays":[{"id":"oabcdefg123","mediaId":"mediaclip001","start":2,"in":0,"duration":6,"x":0.78,"y":0.24,"w":0.32,"opacity":1,"fade":0.3,"volume":0}],"audio":[{"id":"aabcdefg123","mediaId":"mediasong001","track":"music","start":0,"in":0,"duration":30,"volume":0.7,"fadeIn":1,"fadeOut":2,"loop":false},{"id":"aabcdefg124","mediaId":"mediaclip001","track":"voice","start":3,"in":0,"duration":6,"volume":1,"fadeIn":0,"fadeOut":0,"loop":false}]}`;

describe('the saved form', () => {
  it('is what the factories make, and a file saved before opens and saves unchanged', () => {
    const photo = { ...fakeMedia('image', 0, 'mediaphoto01'), work: '/w/mediaphoto01_work.jpg' };
    const video = { ...fakeMedia('video', 6, 'mediaclip001'), proxy: '/w/mediaclip001_proxy.mp4' };
    const made: Project = {
      ...newProject('Trip'),
      media: [photo, video, song],
      main: [{ ...newMainClip(photo), id: 'mabcdefg123' }, { ...newMainClip(video), id: 'mabcdefg124', transition: { kind: 'wipeleft', duration: 0.5 } }],
      texts: [{ ...newTextItem(1, 'Hello', { box: '#000000' }), id: 'tabcdefg123' }],
      overlays: [{ ...newOverlayItem(video, 2), id: 'oabcdefg123' }],
      audio: [{ ...newAudioItem(song, 0, 'music'), id: 'aabcdefg123' }, { ...newAudioItem(video, 3, 'voice'), id: 'aabcdefg124' }],
    };
    expect(projectToJson(made)).toBe(savedBefore);
    const { project, report } = readProjectFile(savedBefore, work);
    expect(report).toEqual({ repaired: [], leftOut: [] });
    expect(projectToJson(project)).toBe(savedBefore);
  });
});

describe('readProjectFile', () => {
  it.each([
    ['not JSON', '{"version":1,'],
    ['a list', '[1]'],
    ['null', 'null'],
    ['version as text', '{"version":"1","main":[]}'],
    ['no main', '{"version":1}'],
    ['main not a list', '{"version":1,"main":{}}'],
    ['media not a list', '{"version":1,"main":[],"media":"x"}'],
    ['audio null', '{"version":1,"main":[],"audio":null}'],
    ['a zero width', '{"version":1,"main":[],"width":0}'],
    ['a name that is a number', '{"version":1,"main":[],"name":5}'],
  ])('refuses %s', (_name, text) => {
    expect(() => readProjectFile(text, work)).toThrow(notAProjectMessage);
  });

  it('says a file of a later version comes from a newer Tesselon', () => {
    expect(() => readProjectFile('{"version":2,"main":[]}', work)).toThrow(newerProjectMessage);
    expect(() => readProjectFile('{"version":2}', work)).toThrow(notAProjectMessage);
  });

  it('fills what a minimal file leaves out and keeps unknown top-level keys', () => {
    const { project } = readProjectFile('{"version":1,"main":[],"extra":{"a":1}}', work);
    expect(project).toEqual({ ...newProject(), extra: { a: 1 } });
    expect(project).toMatchObject({ name: 'My movie', width: 3840, height: 2160, fps: 30, media: [] });
    expect(projectToJson(project).endsWith(',"audio":[],"extra":{"a":1}}')).toBe(true);
  });

  it('leaves out only what cannot stand, and says why', () => {
    const good = fullProject();
    const { mediaId: _drop, ...clipWithoutMedia } = good.main[0];
    const file = {
      ...good,
      media: [...good.media, { id: 'mediax00001', path: '/x' }, { ...clip, path: 'http://127.0.0.1:9/a.mp4' }, 'junk'],
      main: [...good.main, clipWithoutMedia, { ...good.main[0], mediaId: song.id }, 7],
      texts: [...good.texts, null],
      overlays: [...good.overlays, { ...good.overlays[0], mediaId: 'mediax00001' }],
      audio: [...good.audio, [good.audio[0]]],
    };
    const { project, dropped, report } = readProjectFile(JSON.stringify(file), work);
    expect(project).toEqual(good);
    expect(dropped).toBe(9);
    expect(report.repaired).toEqual([]);
    // Each named by its true reason: a media record of a kind this version does not know has a file, and
    // a clip that names no media is not missing its file.
    expect(openReport(report)?.summary).toBe('Parts of this project were damaged or made by another version of Tesselon. Left out: ' +
      '1 media file of a kind this version of Tesselon does not know; 1 media file without a file on this computer; ' +
      '1 media file that could not be read; 1 clip naming no file to show; ' +
      '1 clip that would show a sound file as a picture; 1 clip that could not be read; 1 title that could not be read; ' +
      "1 picture-in-picture item whose file is not in the project's list of files; 1 sound that could not be read. " +
      'Check the movie before you export it.');
  });
});

describe('readProjectFile repairs a damaged record rather than leaving it out', () => {
  const good = fullProject();
  const [still, video] = good.main;
  const without = <T extends object>(record: T, key: keyof T): T => {
    const { [key]: _gone, ...rest } = record;
    return rest as T;
  };
  const visual = (patch: object) => ({ ...video, visual: { ...video.visual, ...patch } });
  const style = (patch: object) => ({ ...good.texts[0], style: { ...good.texts[0].style, ...patch } });
  // Each damaged record, the list it is in, what it reads as, and the settings reported.
  it.each<[string, 'main' | 'texts' | 'overlays' | 'audio', object, object, string[]]>([
    ['a clip without its visual settings', 'main', without(video, 'visual'), { ...video, visual: newMainClip(clip).visual }, ['visual']],
    ['a clip with an unknown look', 'main', visual({ look: 'sparkle' }), visual({ look: 'none' }), ['visual.look']],
    ['a clip with an unknown fit', 'main', visual({ fit: 'crop' }), visual({ fit: 'blur' }), ['visual.fit']],
    ['a clip with an unknown motion', 'main', visual({ motion: 'spin' }), visual({ motion: 'none' }), ['visual.motion']],
    ['a clip without zoom and with a flip in words', 'main', visual({ zoom: undefined, flipH: 'yes' }), visual({ zoom: 1, flipH: false }),
      ['visual.flipH', 'visual.zoom']],
    ['a clip with an unknown transition', 'main', { ...video, transition: { kind: 'spiral', duration: 1 } },
      { ...video, transition: { kind: 'fade' as const, duration: 1 } }, ['transition.kind']],
    ['a clip with a transition in words', 'main', { ...video, transition: 'fade' }, { ...video, transition: null }, ['transition']],
    ['a clip without speed, and an in point in words', 'main', { ...without(video, 'speed'), in: '0' }, video, ['in', 'speed']],
    ['a photo without its out point', 'main', { ...without(still, 'out'), in: 1 }, { ...still, in: 1, out: 5 }, ['out']],
    ['a text whose style is lost', 'texts', { ...good.texts[0], style: null }, style(defaultTextStyle()), ['style']],
    ['a text with a font, colours and an animation this version does not know', 'texts',
      style({ font: 'x", monospace; src: url(http://127.0.0.1:9/f)', color: 'url(http://127.0.0.1:9/c)', box: 'red', anim: 'bounce' }),
      style({ font: 'Segoe UI', color: '#ffffff', box: null, anim: 'fade' }), ['style.font', 'style.color', 'style.box', 'style.anim']],
    ['a text without words or role', 'texts', without(without(good.texts[0], 'text'), 'role'),
      { ...good.texts[0], text: '', role: 'title' }, ['text', 'role']],
    ['an overlay without opacity', 'overlays', without(good.overlays[0], 'opacity'), good.overlays[0], ['opacity']],
    ['a sound on no known track', 'audio', { ...good.audio[0], track: 'main' }, good.audio[0], ['track']],
  ])('keeps %s', (_name, list, damaged, read, fields) => {
    const file = { ...good, [list]: [damaged] };
    const { project, report } = readProjectFile(JSON.stringify(file), work);
    expect(project[list]).toEqual([{ ...read, id: (damaged as { id: string }).id }]);
    expect(report).toEqual({ repaired: [{ list, fields, position: 1, name: expect.any(String) }], leftOut: [] });
    expect(projectProblems(project)).toEqual([]);
    // The repair holds: saved and opened again, nothing more is repaired.
    expect(readProjectFile(projectToJson(project), work).report).toEqual({ repaired: [], leftOut: [] });
  });

  it('repairs a media record without a name or size and prepares it again', () => {
    const { name: _n, width: _w, ...damaged } = clip;
    const { project, report } = readProjectFile(JSON.stringify({ ...good, media: [photo, damaged, song] }), work);
    expect(project.media[1]).toEqual({ ...without(without(without(without(clip, 'thumb'), 'proxy'), 'wave'), 'work'),
      name: 'mediaclip001', width: 0, status: 'processing' });
    expect(project.main).toHaveLength(2);
    expect(report.repaired).toEqual([{ list: 'media', fields: ['name', 'width'], position: 2, name: 'mediaclip001' }]);
  });

  it('keeps only a colour of the program\'s own form as the background', () => {
    for (const background of ['url("http://127.0.0.2:9/bg-leak")', '-webkit-image-set(url(x) 1x)', 'red', 7, null]) {
      const { project, report } = readProjectFile(JSON.stringify({ ...good, background }), work);
      expect(project.background).toBe('#000000');
      expect(report.repaired).toEqual([{ list: 'project', fields: ['background'], position: 0, name: '' }]);
    }
    expect(readProjectFile(JSON.stringify({ ...good, background: '#12aB34' }), work).project.background).toBe('#12aB34');
  });

  it('tells in one short message what was repaired, however many records', () => {
    const many = Array.from({ length: 5000 }, () => visual({ look: 'sparkle', fit: 'crop', motion: 'spin', zoom: 'x', flipV: 1, rotate: null,
      stabilize: 2 }));
    const { project, report } = readProjectFile(JSON.stringify({ ...good, main: many, background: 'url(x)' }), work);
    expect(project.main).toHaveLength(5000);
    const told = openReport(report)!;
    expect(told.summary).toBe('Parts of this project were damaged or made by another version of Tesselon. Put back to their defaults: ' +
      "Background colour in the movie's settings; Rotate, Flip, Fit to the frame, Zoom in, Look, Movement and Steady shaky footage in " +
      `clip 1 “${clip.name}”; Rotate, Flip, Fit to the frame, Zoom in, Look, Movement and Steady shaky footage in clip 2 “${clip.name}”; ` +
      'and 4,998 more records. Check the movie before you export it.');
    expect(told.lines).toHaveLength(1 + reportLines + 1 + 1);
    expect(told.lines.at(-2)).toBe('and 4,801 more records');
    expect(openReport(readProjectFile(projectToJson(good), work).report)).toBeNull();
  });
});

describe('readProjectFile repairs what the editor could never have made', () => {
  const read = (patch: Record<string, unknown>) => readProjectFile(JSON.stringify({ ...fullProject(), ...patch }), work);

  it('replaces ids not of the program\'s form, with every reference to them', () => {
    const good = fullProject();
    const hostile = ['../../../home/me/holiday', '/tmp/x', 'a\u0000b', '', 'media-clip'];
    const { project, dropped } = read({
      media: [{ ...clip, id: hostile[0] }, photo, song],
      main: [{ ...good.main[0], id: hostile[1] }, { ...good.main[1], mediaId: hostile[0] }],
      texts: [{ ...good.texts[0], id: hostile[2] }],
      overlays: [{ ...good.overlays[0], id: hostile[3], mediaId: hostile[0] }],
      audio: [good.audio[0], { ...good.audio[1], id: hostile[4], mediaId: hostile[0] }],
    });
    expect(dropped).toBe(0);
    const ids = [project.media, project.main, project.texts, project.overlays, project.audio].flat().map((r) => r.id);
    expect(ids.filter((id) => !isMadeId(id))).toEqual([]);
    const clipId = project.media[0].id;
    expect(clipId).toMatch(/^media[0-9a-z]{10}$/);
    expect([project.main[1].mediaId, project.overlays[0].mediaId, project.audio[1].mediaId]).toEqual([clipId, clipId, clipId]);
    expect(project.main[0].id).toMatch(/^m[0-9a-z]{10}$/);
    expect(project.texts[0].id).toMatch(/^t[0-9a-z]{10}$/);
    expect(projectProblems(project)).toEqual([]);
  });

  it('keeps the first media record of an id, which every lookup finds, and renames repeated item ids', () => {
    const good = fullProject();
    // The later record of the song's id is a video: a main clip on that id must not show the song.
    const { project, dropped } = read({
      media: [photo, song, { ...clip, id: song.id }],
      main: [good.main[0], { ...good.main[1], id: good.main[0].id, mediaId: song.id }],
      texts: [{ ...good.texts[0], id: good.main[0].id }],
      overlays: [],
      audio: [good.audio[0], { ...good.audio[0] }],
    });
    expect(dropped).toBe(2);
    expect(project.media).toEqual([photo, song]);
    expect(project.main.map((c) => c.mediaId)).toEqual([photo.id]);
    expect(project.texts[0].id).not.toBe(good.main[0].id);
    expect(project.audio[0].id).toBe(good.audio[0].id);
    expect(project.audio[1]).toEqual({ ...good.audio[0], id: project.audio[1].id });
    expect(project.audio[1].id).not.toBe(good.audio[0].id);
    expect(projectProblems(project)).toEqual([]);
  });

  it('holds numbers to the ranges the editor works in', () => {
    const good = fullProject();
    const { project } = read({
      width: 1e300, height: 3, fps: 1e300,
      media: [{ ...photo, width: 1e300 }, { ...clip, duration: 1e308 }, song],
      main: [
        { ...good.main[0], in: 5, out: 5 },
        { ...good.main[1], in: -3, out: 1e308, speed: 5e-324, volume: 50, visual: { ...good.main[1].visual, zoom: 1e9, rotate: 45 },
          transition: { kind: 'fade' as const, duration: -1 } },
      ],
      texts: [{ ...good.texts[0], start: -2, duration: 1e9, in: 3, style: { ...good.texts[0].style, size: 1e300 } }],
      overlays: [{ ...good.overlays[0], w: 1e300, start: 1e308, duration: 0 }],
      audio: [{ ...good.audio[0], duration: -4, fadeIn: 1e20 }],
    });
    expect(project).toMatchObject({ width: 7680, height: 320, fps: 60 });
    expect(project.media.map((m) => [m.width, m.duration])).toEqual([[65536, 0], [1920, 360000], [0, 30]]);
    const [still, video] = project.main;
    expect([still.in, still.out]).toEqual([5, 5.2]);
    expect([video.in, video.out, video.speed, video.volume, video.visual.zoom, video.visual.rotate, video.transition?.duration])
      .toEqual([0, 360000, 0.25, 2, 4, 0, 0]);
    expect(project.texts[0]).toMatchObject({ start: 0, duration: 360000, style: { size: 0.3 } });
    expect('in' in project.texts[0]).toBe(false);
    expect(project.overlays[0].w).toBe(1);
    expect(project.overlays[0].duration).toBeCloseTo(0.05, 9);
    expect(project.overlays[0].start + project.overlays[0].duration).toBeLessThanOrEqual(360000);
    expect(project.audio[0]).toMatchObject({ duration: 0.05, fadeIn: 10 });
    expect(projectProblems(project)).toEqual([]);
  });

  it('refuses values nested deeper than a save could write, wherever they are', () => {
    const nested = (depth: number) => '['.repeat(depth) + ']'.repeat(depth);
    const file = (value: string, where: 'top' | 'record') =>
      where === 'top'
        ? `{"version":1,"main":[],"extra":${value}}`
        : `{"version":1,"main":[],"texts":[${JSON.stringify(fullProject().texts[0]).slice(0, -1)},"x":${value}}]}`;
    for (const where of ['top', 'record'] as const) {
      expect(() => readProjectFile(file(nested(100_000), where), work)).toThrow(notAProjectMessage);
      expect(() => readProjectFile(file(nested(deepestNesting), where), work)).toThrow(notAProjectMessage);
      const { project } = readProjectFile(file(nested(deepestNesting - 5), where), work);
      expect(() => projectToJson(project)).not.toThrow();
    }
  });
});

describe('readProjectFile keeps only local files and the derived files preparation makes', () => {
  const read = (media: Media[]) => readProjectFile(JSON.stringify({ ...fullProject(), media }), work).project;
  const playlist = Buffer.from('#EXTM3U\n#EXTINF:2,\nhttp://127.0.0.1:9/piece0.ts\n#EXT-X-ENDLIST\n').toString('base64');

  it.each([
    ['an HLS playlist in a data: URL', `data:application/vnd.apple.mpegurl;base64,${playlist}`],
    ['a picture in a data: URL', 'data:image/png;base64,AAAA'],
    ['a web address', 'http://127.0.0.1:9/a.mp4'],
    ['another FFmpeg protocol', 'concat:/a.mp4|/b.mp4'],
    ['a relative path', 'videos/a.mp4'],
    ['a Windows path', 'C:\\Videos\\a.mp4'],
    ['a path cut short by a NUL', '/videos/a.mp4\u0000.png'],
    ['an empty path', ''],
  ])('drops a media record whose path is %s, with the items that use it', (_, path) => {
    const project = read([photo, { ...clip, path }, song]);
    expect(project.media.map((m) => m.id)).toEqual([photo.id, song.id]);
    expect(project.main.map((c) => c.mediaId)).toEqual([photo.id]);
    expect([project.overlays, project.audio.map((a) => a.mediaId)]).toEqual([[], [song.id]]);
    expect(projectProblems(project)).toEqual([]);
  });

  const remote = 'http://127.0.0.1:9/x.jpg';
  it.each<[string, Partial<Media>, Media]>([
    ['a thumbnail URL the web view would fetch', { thumb: remote }, clip],
    ['a thumbnail that breaks out of a CSS url()', { thumb: '/w/a_thumb.jpg") , url("http://127.0.0.1:9/x' }, clip],
    ['a picture thumbnail that is not a JPEG data URL', { thumb: 'data:image/svg+xml,<svg onload="x()"/>' }, photo],
    ['a picture thumbnail in a data URL with more than Base64', { thumb: 'data:image/jpeg;base64,AA") url(x' }, photo],
    ['a proxy outside the work folder', { proxy: '/home/me/Videos/a_proxy.mp4' }, clip],
    ['a proxy in a folder inside the work folder', { proxy: '/w/x/a_proxy.mp4' }, clip],
    ['a proxy named like a waveform', { proxy: '/w/mediaclip001_wave.png' }, clip],
    ['a waveform reached through ".."', { wave: '/w/../etc/a_wave.png' }, clip],
    ['a working copy given as a URL', { work: remote }, photo],
    ['a working copy on a video', { work: '/w/mediaclip001_work.jpg' }, clip],
  ])('drops every derived file of a record with %s, so it is prepared again', (_, patch, record) => {
    const [read1] = read([{ ...record, ...patch }]).media;
    expect([read1.work, read1.thumb, read1.proxy, read1.wave, read1.status]).toEqual([undefined, undefined, undefined, undefined, 'processing']);
    expect({ ...read1, status: record.status }).toEqual(Object.fromEntries(Object.entries(record)
      .filter(([key]) => !['work', 'thumb', 'proxy', 'wave'].includes(key))));
  });

  it('keeps the derived files preparation made in this work folder, hashed file stems included', () => {
    const made = [photo, { ...clip, proxy: '/w/id-3k2x9a_proxy.mp4' }, { ...song, wave: '/w/mediasong001_wave.png' },
      { ...photo, id: 'mediaphoto02', work: '/w/mediaphoto02_work.png', thumb: undefined },
      // A picture that may be transparent keeps its clear parts in a PNG thumbnail.
      { ...photo, id: 'mediaphoto03', work: '/w/mediaphoto03_work.png', thumb: 'data:image/png;base64,iVBORw0KGgo=' }];
    expect(read(made).media).toEqual(made.map((m) => JSON.parse(JSON.stringify(m))));
    // The same files opened against another work folder are made again there.
    const elsewhere = readProjectFile(JSON.stringify({ ...fullProject(), media: made }), '/other').project.media;
    expect(elsewhere.map((m) => m.status)).toEqual(['processing', 'processing', 'processing', 'processing', 'processing']);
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
