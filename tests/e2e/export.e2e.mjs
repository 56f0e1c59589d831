// Export end to end: the interface's export runner in the real program's page, against the real
// host and FFmpeg. A 10 s movie of two pictures, a video with sound, a title, a chapter label, a
// caption and music is exported as an MP4 and an MP3 in one run; both files are checked with
// ffprobe, and the upload kit beside them with its chapter lines and SubRip timings.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ffmpeg, ffprobe, makeVideo } from './fixtures.mjs';
import { processesOf, sleep, startApp, until } from './harness.mjs';
import { loadIntoPage } from './web-bundle.mjs';

// The interface's own runner and model, bundled apart from the page's script (see page/export-harness.ts).
const harnessEntry = '../tests/e2e/page/export-harness.ts';


function makeFixtures(dir) {
  const still = (name, source) => {
    const file = path.join(dir, name);
    ffmpeg('-f', 'lavfi', '-i', `${source}=s=640x360`, '-frames:v', '1', file);
    return file;
  };
  const music = path.join(dir, 'music.m4a');
  ffmpeg('-f', 'lavfi', '-i', 'sine=f=330:d=12', '-c:a', 'aac', music);
  return {
    first: still('first.jpg', 'testsrc2'),
    second: still('second.png', 'smptebars'),
    clip: makeVideo(path.join(dir, 'clip.mp4'), { seconds: 4, size: '320x240', rate: 25 }),
    music,
  };
}

describe('export through the real program', () => {
  let app;
  let work;
  let fixtures;
  let folder;
  let run;

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-e2e-'));
    fixtures = makeFixtures(work);
    folder = path.join(work, 'My exports');
    mkdirSync(folder);
    // An export outlasts WebDriver's default 30 s script limit on a busy machine.
    app = await startApp({ timeoutMs: 240000, scriptTimeoutMs: 240000 });
    await loadIntoPage(app, harnessEntry);
    run = await app.run(
      `const x = window.__TESSELON_EXPORT__;
       const [f, folder] = args;
       const picture = (id, file) => ({ id, path: file, name: id, kind: 'image', duration: 0, width: 640, height: 360,
         rotation: 0, fps: 30, hasAudio: false, status: 'ready' });
       const media = [
         picture('media1', f.first),
         picture('media2', f.second),
         { id: 'media3', path: f.clip, name: 'clip.mp4', kind: 'video', duration: 4, width: 320, height: 240,
           rotation: 0, fps: 25, hasAudio: true, status: 'ready' },
         { id: 'media4', path: f.music, name: 'music.m4a', kind: 'audio', duration: 12, width: 0, height: 0,
           rotation: 0, fps: 0, hasAudio: true, status: 'ready' },
       ];
       const clips = [x.newMainClip(media[0], 3), x.newMainClip(media[1], 3), x.newMainClip(media[2])];
       const texts = [
         x.newTextItem(0, 'Welcome', {}, 3),
         { ...x.newTextItem(6, 'The river', {}, 3), role: 'chapter' },
         { ...x.newTextItem(1, 'Hello there', {}, 2.5), role: 'caption' },
       ];
       const music = { ...x.newAudioItem(media[3], 0, 'music'), duration: 10 };
       x.loadProject({ ...x.newProject('Trip: day 1'), width: 1280, height: 720, media, main: clips, texts, audio: [music] });
       const job = (presetId, ext) => {
         const settings = { ...x.findPreset(presetId) };
         return { settings, label: settings.name, file: x.joinPath(folder, 'Trip - ' + presetId + '.' + ext),
                  state: 'waiting', progress: 0, speed: '' };
       };
       const jobs = [job('whatsapp', 'mp4'), job('mp3', 'mp3')];
       const lists = [];
       const started = performance.now();
       await x.runExports({ jobs, folder, uploadKit: true, onJobs: (list) => lists.push(list) }).done;
       const last = lists[lists.length - 1];
       return {
         seconds: (performance.now() - started) / 1000,
         jobs: last,
         early: lists.some((l) => l.some((j) => j.progress >= 1 && j.state !== 'done')),
         toasts: x.toasts.map((t) => t.text),
         cache: (await x.toolsInfo()).cache,
       };`,
      fixtures,
      folder,
    );
  });

  after(async () => {
    await app?.stop();
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  test('both jobs end done, with progress held below 1 until then, and no notification', () => {
    assert.deepEqual(
      run.jobs.map((j) => [j.state, j.progress, j.error ?? '']),
      [['done', 1, ''], ['done', 1, '']],
      JSON.stringify(run.jobs),
    );
    assert.equal(run.jobs[0].encoder, 'libx264');
    assert.equal(run.jobs[1].encoder, null);
    assert.equal(run.early, false);
    assert.deepEqual(run.toasts, []);
  });

  test('the MP4 is 10 s of 1280 x 720 H.264 with AAC sound', () => {
    const file = path.join(folder, 'Trip - whatsapp.mp4');
    assert.ok(existsSync(file), file);
    const info = ffprobe(file);
    assert.ok(Math.abs(Number(info.format.duration) - 10) < 0.15, info.format.duration);
    assert.ok(statSync(file).size > 50_000);
    assert.equal(info.format.tags.title, 'Trip: day 1');
    const video = info.streams.filter((s) => s.codec_type === 'video');
    const audio = info.streams.filter((s) => s.codec_type === 'audio');
    assert.deepEqual(video.map((s) => [s.codec_name, s.width, s.height, s.r_frame_rate]), [['h264', 1280, 720, '30/1']]);
    assert.deepEqual(audio.map((s) => [s.codec_name, s.channels, s.sample_rate]), [['aac', 2, '48000']]);
  });

  test('the MP3 is 10 s of sound only', () => {
    const file = path.join(folder, 'Trip - mp3.mp3');
    const info = ffprobe(file);
    assert.ok(Math.abs(Number(info.format.duration) - 10) < 0.15, info.format.duration);
    assert.ok(statSync(file).size > 100_000);
    assert.deepEqual(info.streams.map((s) => [s.codec_type, s.codec_name]), [['audio', 'mp3']]);
  });

  test('the upload kit lies beside the movies: description with chapters, SubRip captions, thumbnail', () => {
    assert.equal(
      readFileSync(path.join(folder, 'Trip_ day 1 - description.txt'), 'utf8'),
      ['Trip: day 1', '', 'Chapters', '0:00 Welcome', '0:06 The river', '', 'Made with Tesselon'].join('\r\n'),
    );
    assert.equal(
      readFileSync(path.join(folder, 'Trip_ day 1 - captions.srt'), 'utf8'),
      '1\r\n00:00:01,000 --> 00:00:03,500\r\nHello there\r\n',
    );
    const thumbnail = ffprobe(path.join(folder, 'Trip_ day 1 - thumbnail.jpg'));
    assert.deepEqual(thumbnail.streams.map((s) => [s.codec_name, s.width, s.height]), [['mjpeg', 1280, 720]]);
  });

  test('the work folder keeps none of the jobs\' graphs, lists of pieces or title pictures', () => {
    assert.deepEqual(readdirSync(run.cache), []);
  });
});

describe('an export aimed at one of the movie\'s own files', () => {
  test('fails at once with a clear message and leaves the file as it was', async () => {
    const work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-e2e-'));
    const clip = makeVideo(path.join(work, 'clip.mp4'), { seconds: 1 });
    const before = readFileSync(clip);
    // The encoder survey before the run can take longer than a script may on a busy machine.
    const app = await startApp({ scriptTimeoutMs: 240000 });
    try {
      await loadIntoPage(app, harnessEntry);
      const jobs = await app.run(
        `const x = window.__TESSELON_EXPORT__;
         const media = { id: 'media1', path: args[0], name: 'clip.mp4', kind: 'video', duration: 1, width: 320,
           height: 240, rotation: 0, fps: 25, hasAudio: true, status: 'ready' };
         x.loadProject({ ...x.newProject('Clip'), width: 320, height: 240, media: [media], main: [x.newMainClip(media)] });
         const settings = { ...x.findPreset('whatsapp') };
         let last = [];
         await x.runExports({ jobs: [{ settings, label: settings.name, file: args[0], state: 'waiting', progress: 0, speed: '' }],
           folder: args[1], uploadKit: false, onJobs: (list) => { last = list; } }).done;
         return last;`,
        clip,
        work,
      );
      assert.equal(jobs[0].state, 'failed');
      assert.match(jobs[0].error, /clip\.mp4/);
      assert.ok(readFileSync(clip).equals(before), 'the clip is untouched');
    } finally {
      await app.stop();
      rmSync(work, { recursive: true, force: true });
    }
  });
});

// Movie names that would name another file: a NUL, where the system's paths end; a lone surrogate,
// which UTF-8 cannot hold; a line break. And the upload kit, whose thumbnail would replace a photo
// of the movie's reached through a linked folder.
describe('movie names and upload kits that would name the user\'s own files', () => {
  test('the files stay as they were, the movies are written under clean names, and the user is told', async () => {
    const work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-e2e-'));
    const videos = path.join(work, 'Videos');
    mkdirSync(videos);
    const clip = makeVideo(path.join(work, 'clip.mp4'), { seconds: 1 });
    const holiday = path.join(videos, 'holiday.jpg');
    ffmpeg('-f', 'lavfi', '-i', 'smptebars=s=320x180', '-frames:v', '1', '-update', '1', holiday);
    const photo = path.join(videos, 'Trip - thumbnail.jpg');
    writeFileSync(photo, readFileSync(holiday));
    const kept = { [holiday]: readFileSync(holiday), [photo]: readFileSync(photo) };
    symlinkSync(videos, path.join(work, 'linked'));
    const app = await startApp({ timeoutMs: 240000, scriptTimeoutMs: 240000 });
    try {
      await loadIntoPage(app, harnessEntry);
      const outcome = await app.run(
        `const x = window.__TESSELON_EXPORT__;
         const [clip, videos, linked, photo] = args;
         const media = { id: 'media1', path: clip, name: 'clip.mp4', kind: 'video', duration: 1, width: 320,
           height: 240, rotation: 0, fps: 25, hasAudio: true, status: 'ready' };
         const used = { ...media, id: 'media2', path: photo, name: 'Trip - thumbnail.jpg', kind: 'image' };
         const settings = { ...x.findPreset('whatsapp'), width: 320, height: 180 };
         const exported = async (name, folder, uploadKit, extra = []) => {
           x.loadProject({ ...x.newProject(name), width: 320, height: 180, media: [media, ...extra], main: [x.newMainClip(media)] });
           const jobs = x.makeJobs({ name }, new Map([['whatsapp', settings]]), folder);
           let last = [];
           await x.runExports({ jobs, folder, uploadKit, onJobs: (list) => { last = list; } }).done;
           return last.map((j) => [j.state, j.error ?? '']);
         };
         const names = [];
         for (const name of ['holiday.jpg\\u0000', 'holiday.jpg\\ud800', 'holiday.jpg\\n']) names.push(await exported(name, videos, false));
         const kit = await exported('Trip', linked, true, [used]);
         return { names, kit, toasts: x.toasts.map((t) => t.text) };`,
        clip,
        videos,
        path.join(work, 'linked'),
        photo,
      );
      for (const [file, bytes] of Object.entries(kept)) assert.ok(readFileSync(file).equals(bytes), `${file} is untouched`);
      assert.deepEqual(outcome.names, [[['done', '']], [['done', '']], [['done', '']]]);
      assert.deepEqual(outcome.kit, [['done', '']]);
      assert.deepEqual(readdirSync(videos).sort(), ['Trip - WhatsApp _ messaging.mp4', 'Trip - thumbnail.jpg', 'holiday.jpg',
        'holiday.jpg - WhatsApp _ messaging.mp4']);
      assert.deepEqual(outcome.toasts, ['The video is ready, but the extra upload files were not written. This export would ' +
        'overwrite "Trip - thumbnail.jpg", which the movie uses. Choose another folder or file name.']);
    } finally {
      await app.stop();
      rmSync(work, { recursive: true, force: true });
    }
  });
});

describe('an export of a movie with a photo that cannot be read', () => {
  test('is refused before it starts, naming the file', async () => {
    const work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-e2e-'));
    const photo = path.join(work, 'cut.jpg');
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=100x100', '-frames:v', '1', photo);
    const bytes = readFileSync(photo);
    writeFileSync(photo, bytes.subarray(0, bytes.indexOf(Buffer.from([0xff, 0xda]))));
    const clip = makeVideo(path.join(work, 'clip.mp4'), { seconds: 1 });
    const app = await startApp();
    try {
      await loadIntoPage(app, harnessEntry);
      const jobs = await app.run(
        `const x = window.__TESSELON_EXPORT__;
         const [photo, clip, out] = args;
         const media = [];
         for (const p of [photo, clip]) media.push({ ...x.mediaFromProbe(await x.probeFile(p), p), status: 'ready' });
         media[0].status = 'failed';
         x.loadProject({ ...x.newProject('Cut'), width: 320, height: 240, media, main: media.map((m) => x.newMainClip(m, 1)) });
         const settings = { ...x.findPreset('whatsapp') };
         let last = [];
         await x.runExports({ jobs: [{ settings, label: settings.name, file: out, state: 'waiting', progress: 0, speed: '' }],
           folder: out.slice(0, out.lastIndexOf('/')), uploadKit: false, onJobs: (list) => { last = list; } }).done;
         return last;`,
        photo,
        clip,
        path.join(work, 'Cut.mp4'),
      );
      assert.deepEqual(jobs.map((j) => [j.state, j.error]), [['failed', 'cut.jpg cannot be read: replace or remove it']]);
      assert.deepEqual(readdirSync(work).sort(), ['clip.mp4', 'cut.jpg']);
    } finally {
      await app.stop();
      rmSync(work, { recursive: true, force: true });
    }
  });
});


// The media people bring: a voice note that is sound alone in a .webm, a phone video stored on its
// side with a display matrix, a picture whose name FFmpeg would read as a frame pattern. Each is
// read through the real probe, and the movie joins its clips with cuts and transitions in every
// order, the last clip entering with a transition; long enough to be rendered in pieces.
describe('a movie of the media people bring, cut and blended in every order', () => {
  let app;
  let work;
  let run;
  let out;

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-e2e-'));
    const voice = path.join(work, 'voice note.webm');
    ffmpeg('-f', 'lavfi', '-i', 'sine=f=550:d=6', '-c:a', 'libopus', voice);
    const sideways = makeVideo(path.join(work, 'phone-stored.mp4'), { seconds: 3, size: '320x180', rate: 30 });
    const phone = path.join(work, 'phone.mp4');
    // Stored on its side: the display matrix turns it a quarter right (rotate 270 in FFmpeg's tag).
    ffmpeg('-i', sideways, '-c', 'copy', '-metadata:s:v:0', 'rotate=270', phone);
    const beach = path.join(work, 'beach%20day.jpg');
    ffmpeg('-f', 'lavfi', '-i', 'smptebars=s=640x360', '-frames:v', '1', '-update', '1', beach);
    const hills = path.join(work, 'hills.png');
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=640x360', '-frames:v', '1', hills);
    out = path.join(work, 'Every order.mp4');

    app = await startApp({ timeoutMs: 240000, scriptTimeoutMs: 240000 });
    await loadIntoPage(app, harnessEntry);
    run = await app.run(
      `const x = window.__TESSELON_EXPORT__;
       const [paths, out, folder] = args;
       const media = [];
       for (const p of paths) media.push({ ...x.mediaFromProbe(await x.probeFile(p), p), status: 'ready' });
       const [voice, phone, beach, hills] = media;
       const blend = (kind) => ({ kind, duration: 0.5 });
       // beach | phone ~ hills | beach ~ phone | hills ~ beach
       const order = [[beach, null], [phone, null], [hills, blend('fade')], [beach, null], [phone, blend('wipeleft')],
         [hills, null], [beach, blend('circleopen')]];
       // Twice over: long enough that the picture is rendered in pieces and joined.
       const main = [...order, ...order].map(([m, transition], i) => ({ ...x.newMainClip(m, 1.5), id: 'm' + i, transition }));
       const voiceItem = { ...x.newAudioItem(voice, 1, 'voice'), duration: 5 };
       x.loadProject({ ...x.newProject('Every order'), width: 640, height: 360, media, main, audio: [voiceItem] });
       const settings = { ...x.findPreset('whatsapp') };
       let last = [];
       await x.runExports({ jobs: [{ settings, label: settings.name, file: out, state: 'waiting', progress: 0, speed: '' }],
         folder, uploadKit: false, onJobs: (list) => { last = list; } }).done;
       const graph = x.buildExportGraph({ project: x.getState().project, settings, encoders: ['libx264'], out, graphPath: '/g',
         textPngs: {} });
       const pieced = x.segmentedExport({ project: x.getState().project, settings, encoders: ['libx264'], out, textPngs: {},
         cores: 2, partPath: (name) => x.joinPath(folder, 'plan-' + name), workPath: (name) => x.joinPath(folder, 'plan-' + name) }) !== null;
       return { jobs: last, media: media.map((m) => [m.kind, m.width, m.height, m.rotation]), length: graph.duration, pieced };`,
      [voice, phone, beach, hills],
      out,
      work,
    );
  });

  after(async () => {
    await app?.stop();
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  test('the voice note is sound, the phone video upright, the picture read by its own name', () => {
    assert.deepEqual(run.media, [['audio', 0, 0, 0], ['video', 180, 320, 90], ['image', 640, 360, 0], ['image', 640, 360, 0]]);
  });

  test('the export ends done, decodes without an error, lasts the movie, and its picture and sound end together', () => {
    assert.deepEqual(run.jobs.map((j) => [j.state, j.error ?? '']), [['done', '']], JSON.stringify(run.jobs));
    const decoded = spawnSync('ffmpeg', ['-hide_banner', '-nostdin', '-v', 'error', '-i', out, '-f', 'null', '-'], { encoding: 'utf8' });
    assert.deepEqual([decoded.status, decoded.stderr], [0, '']);
    const info = ffprobe(out);
    assert.ok(Math.abs(Number(info.format.duration) - run.length) < 0.05, `${info.format.duration} for ${run.length}`);
    const [video, audio] = ['video', 'audio'].map((type) => info.streams.find((s) => s.codec_type === type));
    const end = (s) => Number(s.start_time) + Number(s.duration);
    assert.ok(Math.abs(end(video) - end(audio)) < 0.05, `picture ends at ${end(video)}, sound at ${end(audio)}`);
    assert.equal(readdirSync(path.dirname(out)).some((name) => name.includes('.part-')), false);
    assert.ok(run.pieced, 'rendered in pieces');
  });
});


// Photos with every motion, in pieces: the host writes their moving frames into each piece's FFmpeg,
// and the movie's frames are the very frames of the same export made with FFmpeg's own motion filter.
describe('photos in motion exported in pieces', () => {
  let app;
  let work;
  let run;
  let out;

  before(async () => {
    work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-e2e-'));
    const photos = ['testsrc2', 'smptebars', 'mandelbrot'].map((source, i) => {
      const file = path.join(work, `photo${i}.png`);
      ffmpeg('-f', 'lavfi', '-i', `${source}=s=640x360`, '-frames:v', '1', file);
      return file;
    });
    out = path.join(work, 'Moving.mov');
    app = await startApp({ timeoutMs: 240000, scriptTimeoutMs: 240000 });
    await loadIntoPage(app, harnessEntry);
    run = await app.run(
      `const x = window.__TESSELON_EXPORT__;
       const [paths, out, work] = args;
       const media = [];
       for (const p of paths) media.push({ ...x.mediaFromProbe(await x.probeFile(p), p), status: 'ready' });
       const motions = ['zoom-in', 'pan-left', 'zoom-out', 'pan-down', 'pan-up', 'pan-right', 'none'];
       // A fade now and then puts a clip across a piece's edge: the next piece reads it from its middle.
       const main = motions.map((motion, i) => {
         const clip = x.newMainClip(media[i % media.length], 1.2);
         return { ...clip, id: 'm' + i, visual: { ...clip.visual, motion }, transition: i % 2 ? { kind: 'fade', duration: 0.4 } : null };
       });
       x.loadProject({ ...x.newProject('Moving'), width: 640, height: 360, media, main });
       // ProRes codes every frame alone and the same way each time, so two files' frames can be
       // compared; H.264 at a bit rate is not repeatable from one run to the next.
       const settings = { ...x.findPreset('whatsapp'), codec: 'prores', container: 'mov' };
       let last = [];
       await x.runExports({ jobs: [{ settings, label: settings.name, file: out, state: 'waiting', progress: 0, speed: '' }],
         folder: work, uploadKit: false, onJobs: (list) => { last = list; } }).done;
       // The same export with FFmpeg's motion filter, for the test to run.
       const reference = x.segmentedExport({ project: x.getState().project, settings, encoders: (await x.toolsInfo()).encoders,
         out: x.joinPath(work, 'reference.mov'), textPngs: {}, cores: 2,
         partPath: (name) => x.joinPath(work, 'reference.part-' + name + '.mov'), workPath: (name) => x.joinPath(work, 'ref-' + name) });
       // The pieces as the export ran them, with the host moving the photos.
       const moved = x.segmentedExport({ project: x.getState().project, settings, encoders: (await x.toolsInfo()).encoders,
         out, textPngs: {}, cores: 2, motionSources: true, partPath: (name) => x.joinPath(work, 'moved-' + name),
         workPath: (name) => x.joinPath(work, 'moved-' + name) });
       return { jobs: last, pieceGraphs: moved.pieces.map((p) => p.graph), pieceMotion: moved.pieces.map((p) => (p.motion ?? []).length),
         steps: x.runOrder(reference).map(({ args, graph, graphPath }) => ({ args, graph, graphPath })), join: reference.join };`,
      photos,
      out,
      work,
    );
  });

  after(async () => {
    await app?.stop();
    if (work && !process.env.TESSELON_E2E_KEEP) rmSync(work, { recursive: true, force: true });
  });

  test('the export ends done, its pieces read the moving photos from the host, and its frames are the motion filter\'s', () => {
    assert.deepEqual(run.jobs.map((j) => [j.state, j.error ?? '']), [['done', '']], JSON.stringify(run.jobs));
    const { pieceGraphs } = run;
    assert.ok(pieceGraphs.length >= 2, 'rendered in pieces');
    assert.ok(run.pieceMotion.some((n) => n > 0), 'the host moves photos for the pieces');
    assert.ok(pieceGraphs.every((graph) => !graph.includes('perspective')), pieceGraphs.join('\n'));
    assert.ok(run.steps.some((step) => step.graph.includes('perspective')));

    for (const step of run.steps) {
      writeFileSync(step.graphPath, step.graph);
      ffmpeg(...step.args);
    }
    writeFileSync(run.join.listPath, run.join.list);
    ffmpeg(...run.join.args);
    const frames = (file) => spawnSync('ffmpeg', ['-hide_banner', '-nostdin', '-v', 'error', '-i', file, '-map', '0:v',
      '-f', 'framemd5', '-'], { encoding: 'utf8', maxBuffer: 1 << 26 }).stdout.split('\n').filter((line) => !line.startsWith('#'));
    const made = frames(out);
    assert.ok(made.length > 150, `${made.length} frames`);
    assert.deepEqual(made, frames(path.join(work, 'reference.mov')));
  });
});


// The program killed outright mid-export: its FFmpeg runs end with it, and what they left in the
// folder goes with the next export there; the earlier good file stays as it was.
describe('an export whose program is killed', () => {
  const exportInto = (app, clip, seconds, file) =>
    app.run(
      `const x = window.__TESSELON_EXPORT__;
       const [clip, seconds, file] = args;
       const media = { id: 'media1', path: clip, name: 'clip.mp4', kind: 'video', duration: 4, width: 640,
         height: 360, rotation: 0, fps: 25, hasAudio: true, status: 'ready' };
       const main = Array.from({ length: seconds / 4 }, (_, i) => ({ ...x.newMainClip(media), id: 'c' + i }));
       x.loadProject({ ...x.newProject('Long'), width: 1280, height: 720, media: [media], main });
       const settings = { ...x.findPreset('whatsapp') };
       let last = [];
       window.__exportDone = x.runExports({ jobs: [{ settings, label: settings.name, file, state: 'waiting', progress: 0,
         speed: '' }], folder: file.slice(0, file.lastIndexOf('/')), uploadKit: false, onJobs: (list) => { last = list; } })
         .done.then(() => last);`,
      clip,
      seconds,
      file,
    );

  test('leaves no FFmpeg running, and the next export into the folder removes its temporary files', async () => {
    const work = mkdtempSync(path.join(tmpdir(), 'tesselon-export-e2e-'));
    const clip = makeVideo(path.join(work, 'clip.mp4'), { seconds: 4, size: '640x360', rate: 25 });
    const folder = path.join(work, 'out');
    mkdirSync(folder);
    const earlier = path.join(folder, 'Long.mp4');
    makeVideo(earlier, { seconds: 1 });
    const good = readFileSync(earlier);
    const parts = () => readdirSync(folder).filter((name) => name.includes('.part-'));
    // The same user starts the program again: its data folder, with the record of what the killed
    // run was making, is the one the next run reads.
    let app = await startApp({ timeoutMs: 240000, keepHome: true });
    const home = app.home;
    try {
      await loadIntoPage(app, harnessEntry);
      await exportInto(app, clip, 120, earlier);
      await until(() => [processesOf(app.home, 'ffmpeg').length, parts().length], ([runs, files]) => runs >= 2 && files > 0,
        'the export started its FFmpeg runs', { timeoutMs: 120_000, everyMs: 50 });
      // Let the runs write for a moment before the program is killed.
      await sleep(1000);
      const [program] = processesOf(app.home, 'tesselon');
      const running = processesOf(app.home, 'ffmpeg');
      process.kill(Number(program), 'SIGKILL');
      await until(() => processesOf(app.home, 'ffmpeg'), (left) => left.length === 0,
        `FFmpeg runs ${running.join(', ')} outlived the program`, { timeoutMs: 30_000 });
      assert.ok(parts().length > 0, 'the killed export left its temporary files');
    } finally {
      await app.stop();
    }
    // A user's own file that merely looks like a temporary file stays.
    const lookalike = path.join(folder, 'Lecture.part-2_1.mp4');
    writeFileSync(lookalike, 'the user\'s');
    app = await startApp({ timeoutMs: 240000, scriptTimeoutMs: 240000, home });
    try {
      await loadIntoPage(app, harnessEntry);
      await exportInto(app, clip, 4, path.join(folder, 'Short.mp4'));
      const jobs = await app.run('return await window.__exportDone;');
      assert.deepEqual(jobs.map((j) => [j.state, j.error ?? '']), [['done', '']]);
      assert.deepEqual(parts(), ['Lecture.part-2_1.mp4']);
      assert.equal(readFileSync(lookalike, 'utf8'), 'the user\'s');
      assert.ok(readFileSync(earlier).equals(good), 'the earlier good file is intact');
      assert.ok(existsSync(path.join(folder, 'Short.mp4')));
    } finally {
      await app.stop();
      rmSync(work, { recursive: true, force: true });
      rmSync(home.root, { recursive: true, force: true });
    }
  });
});
