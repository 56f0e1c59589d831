// A project and one export setting turned into everything FFmpeg needs for one export: the
// inputs, one filter graph that builds the finished picture and sound, and the output options.
// Pure: the export runner writes the graph to `graphPath` and runs FFmpeg with `args`.
import type { Media, Project } from '../model/project';
import { findMedia, layoutMain, movieLength } from '../model/timeline';
import { overlayRect } from '../render/overlays';
import { textFadeLength, textSlideAmount } from '../render/titles';
import { clipVideoChain } from './clip-chain';
import { isAudioOnlyCodec } from './codecs';
import { audioEncoderArgs, pickEncoder, videoEncoderArgs } from './encoders';
import { ffColour } from './ff-colour';
import { filterGraphOption } from './filter-option';
import { graphNumber } from './graph-number';
import { effectiveVideoKbps, evenSize, outputSize } from './output';
import type { ExportSettings } from './presets';
import { exportableProject } from './safe-project';
import { mixBus, soundChain } from './sound-chain';

export interface ExportGraphRequest {
  project: Project;
  settings: ExportSettings;
  /** Encoder names that work on this computer (`encoders` of tools_info). */
  encoders: readonly string[];
  /** The output file. */
  out: string;
  /** The file the graph text will be written to. */
  graphPath: string;
  /** Text id to the path of its full-frame transparent title picture at the output size. */
  textPngs: Readonly<Record<string, string>>;
  /** The `version` line of tools_info: decides how FFmpeg is told to read the graph file. */
  ffmpegVersion?: string;
}

export interface ExportGraph {
  args: string[];
  graph: string;
  /** The movie length in seconds. */
  duration: number;
  /** The video encoder used; null for GIF and sound-only formats. */
  encoder: string | null;
  width: number;
  height: number;
  fps: number;
}

export const emptyTimelineMessage = 'The timeline is empty. Add photos, videos, titles or music first.';

export function noEncoderMessage(format: string): string {
  return `No ${format.toUpperCase()} encoder is available on this computer. Pick H.264 instead.`;
}

const g = graphNumber;

/**
 * An input file as FFmpeg is given it: "file:" keeps a path from a project file from being read
 * as another protocol (a URL, "concat:", "subfile:"); data: URLs hold generated media themselves.
 */
function inputPath(path: string): string {
  return path.startsWith('data:') ? path : `file:${path}`;
}

function pictureInput(media: Media, fps: number, seconds: number): string[] {
  return ['-loop', '1', '-framerate', g(fps), '-t', g(seconds), '-i', inputPath(media.work || media.path)];
}

function videoInput(media: Media, from: number, seconds: number): string[] {
  return ['-ss', g(from), '-t', g(seconds), '-i', inputPath(media.path)];
}

const between = (start: number, end: number) => `enable='between(t,${g(start)},${g(end)})'`;

/** Settings numbers end up in filter text too: anything but a usable number is "keep the movie's". */
function safeSettings(s: ExportSettings): ExportSettings {
  const size = (x: unknown) => (typeof x === 'number' && Number.isFinite(x) && x > 0 ? x : 0);
  return { ...s, width: size(s.width), height: size(s.height), fps: size(s.fps), videoKbps: size(s.videoKbps),
    audioKbps: size(s.audioKbps) };
}

export function buildExportGraph(request: ExportGraphRequest): ExportGraph {
  const project = exportableProject(request.project);
  const settings = safeSettings(request.settings);
  const format = settings.codec;
  const { w: W, h: H } = outputSize(settings, project.width, project.height);
  const F = settings.fps || project.fps;
  const len = movieLength(project);
  if (!(len > 0)) throw new Error(emptyTimelineMessage);

  const soundOnly = isAudioOnlyCodec(format);
  const hasPicture = !soundOnly;
  const hasSound = format !== 'gif';
  const background = ffColour(project.background);

  const inputs: string[][] = [];
  const addInput = (args: string[]) => inputs.push(args) - 1;
  const chains: string[] = [];
  const voice: string[] = [];
  const music: string[] = [];

  // Main track: clips joined by transitions or cuts.
  const laidOut = layoutMain(project.main);
  let running = '';
  laidOut.forEach((lc, n) => {
    const { clip } = lc;
    const media = findMedia(project, clip.mediaId);
    const c = lc.end - lc.start;
    const usable = media && media.kind !== 'audio';
    const clipSound = usable && media.kind === 'video' && media.hasAudio && !clip.mute && clip.volume > 0;
    if (soundOnly && !clipSound) return;
    const input = usable
      ? addInput(media.kind === 'image' ? pictureInput(media, F, c + 0.2) : videoInput(media, clip.in, clip.out - clip.in))
      : -1;
    if (hasPicture) {
      const label = `v${n}`;
      chains.push(usable
        ? clipVideoChain({ input: `${input}:v`, output: label, clip, media, length: c, width: W, height: H, fps: F,
          background: project.background, prefix: `c${n}` })
        // A clip whose media is gone keeps its time as background, as the preview shows it, so
        // that later transitions, titles and sound stay where they belong.
        : `color=c=${background}:s=${W}x${H}:r=${g(F)}:d=${g(c)},setsar=1,format=yuv420p[${label}]`);
      if (!running) {
        running = label;
      } else {
        const joined = `x${n}`;
        chains.push(lc.trans > 0
          ? `[${running}][${label}]xfade=transition=${clip.transition?.kind ?? 'fade'}:duration=${g(lc.trans)}:offset=${g(lc.start)}[${joined}]`
          : `[${running}][${label}]concat=n=2:v=1:a=0[${joined}]`);
        running = joined;
      }
    }
    if (hasSound && clipSound) {
      // Clip sound always fades a little, and cross-fades through every transition.
      chains.push(soundChain({
        input, label: `ma${n}`, speed: clip.speed, length: c, volume: clip.volume, start: lc.start,
        fadeIn: Math.max(clip.fadeIn, lc.trans, 0.02),
        fadeOut: Math.max(clip.fadeOut, laidOut[n + 1]?.trans ?? 0, 0.02),
      }));
      voice.push(`ma${n}`);
    }
  });

  // The picture under everything, lasting the movie's length.
  let base = running;
  if (hasPicture) {
    const mainEnd = laidOut.length ? laidOut[laidOut.length - 1].end : 0;
    if (!running) {
      chains.push(`color=c=${background}:s=${W}x${H}:r=${g(F)}:d=${g(len)},format=yuv420p[base]`);
      base = 'base';
    } else if (mainEnd < len - 0.001) {
      chains.push(`[${running}]tpad=stop_mode=add:stop_duration=${g(len - mainEnd)}:color=${background}[base]`);
      base = 'base';
    }
  }

  // Picture-in-picture items, and their sound.
  project.overlays.forEach((item, n) => {
    const media = findMedia(project, item.mediaId);
    if (!media || media.kind === 'audio' || !(item.duration > 0)) return;
    const fl = Math.min(item.fade, item.duration / 3);
    const heard = hasSound && media.kind === 'video' && media.hasAudio && item.volume > 0;
    let input = -1;
    if (hasPicture) {
      input = addInput(media.kind === 'image'
        ? pictureInput(media, F, item.duration)
        : videoInput(media, item.in, item.duration));
      const rect = overlayRect(item, media.width, media.height, W, H);
      const filters = ['setpts=PTS-STARTPTS', `fps=${g(F)}`, `scale=${evenSize(rect.w)}:${evenSize(rect.h)}`, 'format=rgba'];
      if (item.opacity < 1) filters.push(`colorchannelmixer=aa=${g(item.opacity)}`);
      if (fl > 0) {
        filters.push(`fade=t=in:st=0:d=${g(fl)}:alpha=1`, `fade=t=out:st=${g(item.duration - fl)}:d=${g(fl)}:alpha=1`);
      }
      filters.push(`setpts=PTS-STARTPTS+${g(item.start)}/TB`);
      chains.push(`[${input}:v]${filters.join(',')}[ov${n}]`);
      chains.push(`[${base}][ov${n}]overlay=x=${Math.round(rect.x)}:y=${Math.round(rect.y)}:eof_action=pass:` +
        `${between(item.start, item.start + item.duration)}[oc${n}]`);
      base = `oc${n}`;
    } else if (heard) {
      input = addInput(videoInput(media, item.in, item.duration));
    }
    if (heard) {
      chains.push(soundChain({ input, label: `oa${n}`, length: item.duration, volume: item.volume, fadeIn: fl,
        fadeOut: fl, start: item.start }));
      voice.push(`oa${n}`);
    }
  });

  // Titles: pictures drawn by the compositor, faded and slid in here.
  if (hasPicture) {
    project.texts.forEach((text, n) => {
      if (!Object.hasOwn(request.textPngs, text.id) || !(text.duration > 0)) return;
      const input = addInput(['-loop', '1', '-framerate', g(F), '-t', g(text.duration), '-i',
        inputPath(request.textPngs[text.id])]);
      const f = textFadeLength(text.duration);
      const anim = text.style.anim;
      const filters = ['format=rgba'];
      if (anim !== 'none') {
        filters.push(`fade=t=in:st=0:d=${g(f)}:alpha=1`, `fade=t=out:st=${g(text.duration - f)}:d=${g(f)}:alpha=1`);
      }
      filters.push(`setpts=PTS-STARTPTS+${g(text.start)}/TB`);
      chains.push(`[${input}:v]${filters.join(',')}[tx${n}]`);
      // The entrance: (1 - progress)^2 over the fade-in, as the preview eases it.
      const ease = `pow(1-min(1,max(0,(t-${g(text.start)})/${g(f)})),2)`;
      const slide = (amount: number) => `'${g(amount)}*${ease}'`;
      const x = anim === 'slide-left' ? slide(textSlideAmount * W) : anim === 'slide-right' ? `'-${g(textSlideAmount * W)}*${ease}'` : '0';
      const y = anim === 'slide-up' ? slide(textSlideAmount * H) : '0';
      chains.push(`[${base}][tx${n}]overlay=x=${x}:y=${y}:eof_action=pass:` +
        `${between(text.start, text.start + text.duration)}[tc${n}]`);
      base = `tc${n}`;
    });

    chains.push(format === 'gif'
      // One palette for the whole animation from the frames' differences, with ordered dithering.
      ? `[${base}]fps=${g(F)},split[g1][g2];[g1]palettegen=stats_mode=diff[pal];[g2][pal]paletteuse=dither=bayer:bayer_scale=4[vout]`
      : `[${base}]format=${format === 'prores' ? 'yuv422p10le' : 'yuv420p'}[vout]`);
  }

  if (hasSound) chains.push(...soundOutput(project, len, addInput, voice, music));

  // Output options.
  const args = [...inputs.flat(), filterGraphOption(request.ffmpegVersion), request.graphPath];
  if (hasPicture) args.push('-map', '[vout]');
  if (hasSound) args.push('-map', '[aout]');
  let encoder: string | null = null;
  if (format === 'gif') {
    args.push('-loop', '0');
  } else if (hasPicture) {
    encoder = format === 'prores' ? 'prores_ks' : pickEncoder(format, request.encoders, settings.hardware);
    if (!encoder) throw new Error(noEncoderMessage(format));
    args.push(...videoEncoderArgs(format, encoder, effectiveVideoKbps(settings, F), F),
      '-color_range', 'tv', '-colorspace', 'bt709', '-color_primaries', 'bt709', '-color_trc', 'bt709');
  } else {
    args.push('-vn');
  }
  if (hasSound) args.push(...audioEncoderArgs(format, settings.container, settings.audioKbps));
  if (['mp4', 'mov', 'm4a'].includes(settings.container)) args.push('-movflags', '+faststart');
  args.push('-t', g(len), '-metadata', `title=${project.name}`, request.out);

  return { args, graph: chains.join(';\n'), duration: len, encoder, width: W, height: H, fps: F };
}

/** Sound items, the voice and music buses, ducking, and the final level: chains ending in [aout]. */
function soundOutput(
  project: Project,
  len: number,
  addInput: (args: string[]) => number,
  voice: string[],
  music: string[],
): string[] {
  const chains: string[] = [];
  project.audio.forEach((item, n) => {
    const media = findMedia(project, item.mediaId);
    if (!media || media.kind === 'image' || (media.kind === 'video' && !media.hasAudio) || !(item.duration > 0)) return;
    const available = media.duration - item.in;
    const loops = item.loop || item.duration > available + 0.05;
    const input = addInput([...(loops ? ['-stream_loop', '-1'] : []), ...videoInput(media, item.in, item.duration)]);
    chains.push(soundChain({ input, label: `au${n}`, length: item.duration, volume: item.volume,
      fadeIn: item.fadeIn, fadeOut: item.fadeOut, start: item.start }));
    (item.track === 'music' ? music : voice).push(`au${n}`);
  });

  const voiceBus = mixBus(voice, 'voicebus');
  const musicBus = mixBus(music, 'musicbus');
  for (const bus of [voiceBus, musicBus]) if (bus.chain) chains.push(bus.chain);
  let mix = voiceBus.label ?? musicBus.label;
  if (voiceBus.label && musicBus.label) {
    if (project.duckMusic) {
      // The music is compressed whenever the voices are loud, then both are mixed. The compressor
      // stops at the end of its shorter input, so its key is padded with silence to the movie's
      // length: otherwise the music would fall silent where the last voice ends.
      chains.push(`[${voiceBus.label}]asplit=2[vk1][vk2];[vk2]apad=whole_dur=${g(len)}[vkey];` +
        `[${musicBus.label}][vkey]sidechaincompress=threshold=0.04:ratio=8:attack=15:release=600[mduck];` +
        '[vk1][mduck]amix=inputs=2:normalize=0:dropout_transition=0[mixed]');
    } else {
      chains.push(mixBus([voiceBus.label, musicBus.label], 'mixed').chain!);
    }
    mix = 'mixed';
  }
  const final = project.normalize ? 'loudnorm=I=-14:TP=-1.5:LRA=11' : 'alimiter=limit=0.97';
  // loudnorm gives a channel count without a layout, which FFmpeg 5.1 then cannot match to the
  // WAV or AAC encoder ("Cannot select channel layout"): the layout is named again at the end.
  chains.push(mix
    ? `[${mix}]apad,atrim=duration=${g(len)},${final},aresample=48000,aformat=channel_layouts=stereo[aout]`
    : `anullsrc=r=48000:cl=stereo,atrim=duration=${g(len)}[aout]`);
  return chains;
}
