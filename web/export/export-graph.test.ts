import { describe, expect, it } from 'vitest';
import { newAudioItem, newOverlayItem, type Project } from '../model/project';
import { buildExportGraph, emptyTimelineMessage, type ExportGraphRequest } from './export-graph';
import { clip, fade, media, movie, request, settings, title } from './test-projects';

const photoA = media('a', 'image', { work: '/work/a.jpg' });
const photoB = media('b', 'image', { work: '/work/b.jpg' });
const photoC = media('c', 'image');
const song = media('song', 'audio', { duration: 40 });
const speech = media('speech', 'audio', { duration: 20 });
const camera = media('cam', 'video', { duration: 12 });

const build = (project: Project, patch: Partial<ExportGraphRequest> = {}) => buildExportGraph(request(project, patch));
const lines = (project: Project, patch: Partial<ExportGraphRequest> = {}) => build(project, patch).graph.split(';\n');
const words = (text: string) => text.split(' ');
const music = (patch: object = {}) => ({ ...newAudioItem(song, 0, 'music'), id: 'a1', ...patch });
const voice = (patch: object = {}) => ({ ...newAudioItem(speech, 0, 'voice'), id: 'a2', ...patch });
const silence = (len: string) => `anullsrc=r=48000:cl=stereo,atrim=duration=${len}[aout]`;
const loud = (mix: string, len: string) => `[${mix}]apad,atrim=duration=${len},loudnorm=I=-14:TP=-1.5:LRA=11,aresample=48000,aformat=channel_layouts=stereo[aout]`;
const soundOf = (input: number, label: string, rest: string) =>
  `[${input}:a]asetpts=PTS-STARTPTS,aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo,${rest}[${label}]`;

describe('buildExportGraph, the whole 1920 x 1080 example', () => {
  const project = movie({
    media: [photoA, photoB, song],
    main: [clip(photoA), clip(photoB, { transition: fade(1) })],
    audio: [music({ duration: 7 })],
  });

  it('lists every argument in order', () => {
    const result = build(project);
    expect(result.args).toEqual([
      ...words('-framerate 30 -i file:/work/a.jpg -framerate 30 -i file:/work/b.jpg'),
      ...words('-ss 0 -t 7 -i file:/media/song -filter_complex_script /work/graph_1.txt -map [vout] -map [aout]'),
      ...words('-c:v libx264 -preset medium -profile:v high -b:v 10000k -maxrate 15000k -bufsize 20000k -g 60 -bf 2'),
      ...words('-pix_fmt yuv420p -color_range tv -colorspace bt709 -color_primaries bt709 -color_trc bt709'),
      ...words('-c:a aac -b:a 384k -movflags +faststart -frames:v 210 -t 7 -metadata'),
      'title=My movie',
      '/out/My movie.mp4',
    ]);
    expect(result).toMatchObject({ duration: 7, encoder: 'libx264', width: 1920, height: 1080, fps: 30 });
  });

  it('writes one line per clip, the join, the picture output and the sound', () => {
    const graph = lines(project);
    expect(graph).toHaveLength(9);
    expect(graph[0]).toMatch(/^\[0:v\]setpts=PTS-STARTPTS,split=2\[c0b0\]\[c0f0\];.*\[v0\]$/);
    expect(graph[1]).toMatch(/^\[1:v\]setpts=PTS-STARTPTS,split=2\[c1b0\]\[c1f0\];.*\[v1\]$/);
    expect(graph.slice(2)).toEqual([
      '[t0]tpad=stop_mode=clone:stop=-1[t0p];[h1]tpad=stop_mode=clone:stop=-1[h1p];' +
        '[t0p][h1p]xfade=transition=fade:duration=1:offset=0,trim=start_frame=0:end_frame=30,setpts=PTS-STARTPTS[x1]',
      '[v0]split=2[v0s0][v0s1];[v0s0]trim=start_frame=0:end_frame=90,setpts=PTS-STARTPTS[a0];' +
        '[v0s1]trim=start_frame=90:end_frame=120,setpts=PTS-STARTPTS[t0]',
      '[v1]split=2[v1s0][v1s1];[v1s0]trim=start_frame=0:end_frame=30,setpts=PTS-STARTPTS[h1];' +
        '[v1s1]trim=start_frame=30:end_frame=120,setpts=PTS-STARTPTS[a1]',
      '[a0][x1][a1]concat=n=3:v=1:a=0,fps=30[track]',
      '[track]format=yuv420p[vout]',
      soundOf(2, 'au0', 'atrim=duration=7,volume=0.7,afade=t=in:st=0:d=1,afade=t=out:st=5:d=2'),
      loud('au0', '7'),
    ]);
  });

  it('hands FFmpeg 7 the graph file with -/filter_complex', () => {
    const args = build(project, { ffmpegVersion: 'ffmpeg version 7.1.1 Copyright (c) 2000-2025' }).args;
    expect(args.slice(args.indexOf('/work/graph_1.txt') - 1).slice(0, 2)).toEqual(['-/filter_complex', '/work/graph_1.txt']);
  });
});

describe('buildExportGraph, main track', () => {
  const three = (transition: ReturnType<typeof fade>) =>
    movie({ media: [photoA, photoB, photoC], main: [clip(photoA), clip(photoB, { transition }), clip(photoC, { transition })] });

  it('joins clips with cuts or with transitions at the later clips\' starts', () => {
    // concat's own time base is put back to the frame rate's, which xfade and overlay expect.
    expect(lines(three(null)).filter((l) => l.includes('concat'))).toEqual(['[v0][v1][v2]concat=n=3:v=1:a=0,fps=30[track]']);
    const blended = lines(three(fade(1)));
    expect(blended.filter((l) => l.includes('xfade')).map((l) => l.match(/xfade=[^,]*/)![0])).toEqual([
      'xfade=transition=fade:duration=1:offset=0',
      'xfade=transition=fade:duration=1:offset=0',
    ]);
    // Clip 0 alone for 3 s, the 1 s transition, clip 1 alone between its transitions, and so on.
    expect(blended).toContain('[a0][x1][a1][x2][a2]concat=n=5:v=1:a=0,fps=30[track]');
    expect(blended).toContain('[v1]split=3[v1s0][v1s1][v1s2];[v1s0]trim=start_frame=0:end_frame=30,setpts=PTS-STARTPTS[h1];' +
      '[v1s1]trim=start_frame=30:end_frame=90,setpts=PTS-STARTPTS[a1];[v1s2]trim=start_frame=90:end_frame=120,setpts=PTS-STARTPTS[t1]');
  });

  it('keeps a clip whose media was removed as background time, so later offsets stay right', () => {
    const project = { ...three(fade(1)), media: [photoA, photoC] };
    const graph = lines(project);
    expect(graph[1]).toBe('color=c=0x000000:s=1920x1080:r=30:d=4,trim=duration=4,setsar=1,format=yuv420p[v1]');
    expect(graph).toContain('[a0][x1][a1][x2][a2]concat=n=5:v=1:a=0,fps=30[track]');
    expect(build(project).args.filter((a) => a.startsWith('file:'))).toEqual(['file:/work/a.jpg', 'file:/media/c']);
  });

  it('pads a short main track with the background to the length of the music', () => {
    const project = movie({
      background: '#203040',
      media: [photoA, photoB, song],
      main: [clip(photoA, { out: 5 }), clip(photoB, { out: 5 })],
      audio: [music({ duration: 30 })],
    });
    const graph = lines(project);
    expect(graph).toContain('[track]tpad=stop_mode=add:stop=600:color=0x203040[base]');
    expect(graph).toContain('[base]format=yuv420p[vout]');
    expect(graph.at(-1)).toBe(loud('au0', '30'));
    expect(build(project).args.slice(-7, -3)).toEqual(['-frames:v', '900', '-t', '30']);
  });

  it('cross-fades clip sound through a transition and fades every clip at least 0.02 s', () => {
    const project = movie({
      media: [camera],
      main: [clip(camera, { out: 4 }), clip(camera, { id: 'm2', in: 4, out: 8, transition: fade(1), speed: 2 })],
    });
    // The second clip's input opens a quarter second early; its sound skips that and what the stretch delays it by.
    expect(build(project).args.slice(0, 12)).toEqual(words('-ss 0 -t 4 -i file:/media/cam -ss 3.75 -t 4.25 -i file:/media/cam'));
    expect(lines(project).filter((l) => l.includes('[ma'))).toEqual([
      soundOf(0, 'ma0', 'atrim=duration=4,volume=1,afade=t=in:st=0:d=0.02,afade=t=out:st=3:d=1'),
      soundOf(1, 'ma1', 'atrim=duration=2,volume=1,afade=t=in:st=0:d=1,afade=t=out:st=1.98:d=0.02,adelay=delays=3000:all=1')
        .replace('[1:a]asetpts=PTS-STARTPTS,aresample=48000,', '[1:a]atrim=start=0.2746,asetpts=PTS-STARTPTS,aresample=48000,rubberband=tempo=2,'),
      '[ma0][ma1]amix=inputs=2:normalize=0:dropout_transition=0[voicebus]',
    ]);
  });
});

describe('buildExportGraph, sound', () => {
  it('reads a music item after three clips as input 3', () => {
    const project = movie({
      media: [photoA, photoB, photoC, song],
      main: [clip(photoA), clip(photoB), clip(photoC)],
      audio: [music({ start: 2, duration: 10 })],
    });
    const args = build(project).args;
    expect(args.slice(args.indexOf('-ss'), args.indexOf('-ss') + 6)).toEqual(words('-ss 0 -t 10 -i file:/media/song'));
    expect(lines(project)).toContain(soundOf(3, 'au0',
      'atrim=duration=10,volume=0.7,afade=t=in:st=0:d=1,afade=t=out:st=8:d=2,adelay=delays=2000:all=1'));
  });

  const duck = (len: string) =>
    '[au1]asplit=2[vk1][vk2];[vk2]apad=whole_dur=' + len + '[vkey];' +
    '[au0][vkey]sidechaincompress=threshold=0.04:ratio=8:attack=15:release=600[mduck];' +
    '[vk1][mduck]amix=inputs=2:normalize=0:dropout_transition=0[mixed]';

  it.each([
    ['music and voice, ducked', { duckMusic: true }, [music(), voice()], [duck('40'), loud('mixed', '40')]],
    ['music and voice, not ducked', { duckMusic: false }, [music(), voice()],
      ['[au1][au0]amix=inputs=2:normalize=0:dropout_transition=0[mixed]', loud('mixed', '40')]],
    ['music alone', {}, [music()], [loud('au0', '40')]],
    ['limited instead of normalised', { normalize: false }, [voice()],
      ['[au0]apad,atrim=duration=20,alimiter=limit=0.97,aresample=48000,aformat=channel_layouts=stereo[aout]']],
  ])('%s', (_name, patch, audio, tail) => {
    const graph = lines(movie({ media: [song, speech], audio, ...patch }));
    expect(graph.slice(-tail.length)).toEqual(tail);
  });

  it.each([
    ['a 90 s item over a 40 s source loops', 90, ['-stream_loop', '-1', '-ss']],
    ['a 40.04 s item does not', 40.04, ['-ss']],
  ])('%s', (_name, duration, first) => {
    const args = build(movie({ media: [song], audio: [music({ duration })] }), { settings: settings('mp3') }).args;
    expect(args.slice(0, first.length)).toEqual(first);
  });

  it('exports a slide show with music as MP3 from the music alone, and silence when there is no sound', () => {
    const withMusic = build(movie({ media: [photoA, song], main: [clip(photoA)], audio: [music({ duration: 5 })] }),
      { settings: settings('mp3') });
    expect(withMusic.args).toEqual([
      ...words('-ss 0 -t 5 -i file:/media/song -filter_complex_script /work/graph_1.txt -map [aout] -vn'),
      ...words('-c:a libmp3lame -b:a 320k -t 5 -metadata'), 'title=My movie', '/out/My movie.mp4',
    ]);
    expect(withMusic.encoder).toBeNull();
    const quiet = build(movie({ media: [photoA], main: [clip(photoA)] }), { settings: settings('wav') });
    expect(quiet.graph).toBe(silence('4'));
    expect(quiet.args.slice(0, 7)).toEqual(words('-filter_complex_script /work/graph_1.txt -map [aout] -vn -c:a pcm_s16le'));
  });

  it('hears a picture-in-picture video with volume in MP4 and MP3 alike', () => {
    const project = movie({ media: [camera], overlays: [{ ...newOverlayItem(camera, 1), volume: 0.8, duration: 6, in: 2 }] });
    // Opened a quarter second early, which the sound skips.
    const chain = soundOf(0, 'oa0', 'atrim=duration=6,volume=0.8,afade=t=in:st=0:d=0.3,afade=t=out:st=5.7:d=0.3,adelay=delays=1000:all=1')
      .replace('[0:a]', '[0:a]atrim=start=0.25,');
    for (const preset of ['yt-1080', 'mp3']) {
      const result = build(project, { settings: settings(preset) });
      expect(result.args.slice(0, 6)).toEqual(words('-ss 1.75 -t 6.25 -i file:/media/cam'));
      expect(result.graph.split(';\n')).toContain(chain);
    }
  });
});

describe('buildExportGraph, layers', () => {
  it('lays a picture-in-picture item over the frame at its rectangle, faded and see-through', () => {
    const item = { ...newOverlayItem(media('p', 'image', { width: 800, height: 600 }), 2), opacity: 0.5 };
    const graph = lines(movie({ media: [media('p', 'image', { width: 800, height: 600 })], overlays: [item] }));
    expect(graph).toEqual([
      'color=c=0x000000:s=1920x1080:r=30:d=7,format=yuv420p[base]',
      '[0:v]setpts=PTS-STARTPTS,scale=614:460,format=rgba,colorchannelmixer=aa=0.5,loop=loop=149:size=1,' +
        'setpts=N/FRAME_RATE/TB,fade=t=in:st=0:d=0.3:alpha=1,fade=t=out:st=4.7:d=0.3:alpha=1,setpts=PTS-STARTPTS+2/TB[ov0]',
      "[base][ov0]overlay=x=1191:y=29:eof_action=pass:enable='between(t,2,7)'[oc0]",
      '[oc0]format=yuv420p[vout]',
      silence('7'),
    ]);
  });

  it.each([
    ['fade', '0', '0'],
    ['slide-left', "'115.2*<u>'", '0'],
    ['slide-right', "'-115.2*<u>'", '0'],
    ['slide-up', '0', "'64.8*<u>'"],
  ] as const)('slides and fades a %s title over a 5 s project', (anim, x, y) => {
    const u = 'pow(1-min(1,max(0,(t-1)/0.5)),2)';
    const graph = lines(movie({ texts: [title('t1', 1, 4, anim)] }));
    expect(graph.slice(0, 3)).toEqual([
      'color=c=0x000000:s=1920x1080:r=30:d=5,format=yuv420p[base]',
      '[0:v]format=rgba,loop=loop=119:size=1,setpts=N/FRAME_RATE/TB,fade=t=in:st=0:d=0.5:alpha=1,' +
        'fade=t=out:st=3.5:d=0.5:alpha=1,setpts=PTS-STARTPTS+1/TB[tx0]',
      `[base][tx0]overlay=x=${x.replace('<u>', u)}:y=${y.replace('<u>', u)}:eof_action=pass:enable='between(t,1,5)'[tc0]`,
    ]);
  });

  it('shows a title without animation at once, and skips a title without a picture', () => {
    const project = movie({ texts: [title('t1', 0, 1, 'none'), title('t2', 0, 2)] });
    const result = build(project, { textPngs: { t1: '/work/t1.png' } });
    expect(result.graph.split(';\n').slice(1, 3)).toEqual([
      '[0:v]format=rgba,loop=loop=29:size=1,setpts=N/FRAME_RATE/TB,setpts=PTS-STARTPTS+0/TB[tx0]',
      "[base][tx0]overlay=x=0:y=0:eof_action=pass:enable='between(t,0,1)'[tc0]",
    ]);
    expect(result.args.slice(0, 5)).toEqual(words('-framerate 30 -i file:/work/t1.png -filter_complex_script'));
  });
});

describe('buildExportGraph, formats', () => {
  const slideShow = movie({ fps: 25, media: [photoA, song], main: [clip(photoA)], audio: [music({ duration: 4 })] });

  it('makes a GIF with one palette, no sound and no encoder, repeating for ever', () => {
    const result = build(slideShow, { settings: settings('gif'), out: '/out/a.gif' });
    expect(result.graph.split(';\n').at(-1)).toBe(
      '[v0]fps=15,split[g1][g2];[g1]palettegen=stats_mode=diff[pal];[g2][pal]paletteuse=dither=bayer:bayer_scale=4[vout]');
    expect(result.args.slice(-13)).toEqual([...words('-filter_complex_script /work/graph_1.txt -map [vout] -loop 0 -frames:v 60 -t 4 -metadata'),
      'title=My movie', '/out/a.gif']);
    expect(result).toMatchObject({ encoder: null, width: 480, height: 270, fps: 15 });
  });

  // The sound alone is joined with the picture later: AAC keeps its start-up samples only in MP4.
  it.each([
    ['AAC in Matroska', settings('yt-1080', { container: 'mkv' }), '-c:a aac -b:a 384k -f mp4 -t 4'],
    ['Opus in WebM', settings('webm'), '-c:a libopus -b:a 160k -t 4'],
    ['Opus with VP9 in Matroska', settings('webm', { container: 'mkv' }), '-c:a libopus -b:a 160k -t 4'],
    ['uncompressed ProRes sound', settings('stream-master'), '-c:a pcm_s24le -t 4'],
  ])('writes the sound alone as %s', (_, chosen, expected) => {
    const result = build(slideShow, { settings: chosen, soundAlone: true, out: '/work/sound' });
    const args = result.args.join(' ');
    expect(args.slice(args.indexOf('-vn'), args.indexOf(' -metadata'))).toBe(`-vn ${expected}`);
  });

  it('masters ProRes with prores_ks even when the survey did not list it', () => {
    const result = build(slideShow, { settings: settings('stream-master'), encoders: [] });
    expect(result.graph).toContain('[v0]format=yuv422p10le[vout]');
    expect(result.args.join(' ')).toContain(
      '-c:v prores_ks -profile:v 3 -vendor apl0 -pix_fmt yuv422p10le -color_range tv -colorspace bt709 ' +
        '-color_primaries bt709 -color_trc bt709 -c:a pcm_s24le -movflags +faststart -frames:v 100 -t 4');
    expect(result).toMatchObject({ encoder: 'prores_ks', width: 3840, height: 2160, fps: 25 });
  });

  it.each([
    ['an empty timeline', movie(), settings('yt-1080'), emptyTimelineMessage],
    ['a format without an encoder', slideShow, settings('yt-4k-hevc'),
      'No HEVC encoder is available on this computer. Pick H.264 instead.'],
  ])('fails on %s with the user\'s message', (_name, project, exportSettings, message) => {
    expect(() => build(project, { settings: exportSettings, encoders: ['libx264'] })).toThrow(new Error(message));
  });
});

describe('buildExportGraph, damaged or crafted project files', () => {
  it('never lets a value change the graph: each bad value acts as its default', () => {
    const clean = movie({
      media: [photoA, photoB, song, camera],
      main: [clip(photoA), clip(photoB, { transition: fade(1) })],
      overlays: [{ ...newOverlayItem(camera, 1), id: 'o1' }],
      texts: [title('t1', 1, 2)],
      audio: [music({ duration: 7 })],
    });
    const crafted = structuredClone(clean) as unknown as Record<string, never> & Project;
    const bad = (value: unknown) => value as never;
    crafted.background = bad('#000000:x=1;[evil]');
    crafted.main[1].transition = { kind: bad("fade:offset=0[x1];[evil]'"), duration: 1 };
    crafted.main[0].speed = bad('1;[evil]');
    crafted.main[0].visual.look = bad('noir;[evil]');
    crafted.main[0].visual.fit = bad('fill[evil]');
    crafted.main[0].visual.motion = 'zoom-in';
    crafted.main[0].visual.zoom = bad('2:x=1');
    crafted.main[0].visual.rotate = bad('90;[evil]');
    crafted.main[1].visual.motion = bad('spin');
    crafted.main[1].visual.brightness = bad(Number.NaN);
    crafted.overlays[0].opacity = bad("0.5'[evil]");
    crafted.overlays[0].x = bad(Number.POSITIVE_INFINITY);
    crafted.texts[0].start = bad('1,2');
    crafted.audio[0].volume = bad('0.7[evil]');
    crafted.media[0].width = bad('wide');

    const expected = structuredClone(clean);
    expected.main[1].visual.motion = 'none';
    expected.texts[0].start = 0;
    expected.overlays[0].x = 0.78;
    expect(build(crafted)).toEqual(build(expected));
    expect(build(crafted).graph).not.toMatch(/evil|spin/);
  });

  it('drops records it cannot read instead of failing', () => {
    const project = { ...movie({ media: [photoA], main: [clip(photoA)] }), texts: 'none', audio: [null, 3] } as never;
    expect(build(project).duration).toBe(4);
  });
});
