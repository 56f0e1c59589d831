// Node-side helpers for tests that run the real FFmpeg and ffprobe on fixtures made at test time.
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface ToolResult {
  stdout: string;
  stderr: string;
}

function run(program: string, args: readonly string[]): Promise<ToolResult> {
  return new Promise((resolve, reject) => {
    execFile(program, [...args], { maxBuffer: 64 * 1024 * 1024, encoding: 'latin1', timeout: 300_000 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${program} ${args.join(' ')}\n${stderr.split('\n').slice(-12).join('\n')}`));
      else resolve({ stdout, stderr });
    });
  });
}

/** FFmpeg with the leading arguments the host puts before every job's own. */
export function ffmpeg(args: readonly string[]): Promise<ToolResult> {
  return run('ffmpeg', ['-hide_banner', '-y', '-nostats', '-loglevel', 'error', ...args]);
}

export interface ProbedStream {
  codec_type: string;
  codec_name: string;
  width?: number;
  height?: number;
  r_frame_rate?: string;
  pix_fmt?: string;
  sample_rate?: string;
  channels?: number;
  nb_frames?: string;
  duration?: string;
}

export interface Probe {
  format: { duration: string; format_name: string };
  streams: ProbedStream[];
}

export async function ffprobe(path: string): Promise<Probe> {
  const { stdout } = await run('ffprobe', ['-v', 'error', '-print_format', 'json', '-show_format', '-show_streams', path]);
  return JSON.parse(stdout) as Probe;
}

/** ffprobe's report with the options the host's probe command gives it, as text. */
export async function hostProbeReport(path: string): Promise<string> {
  const { stdout } = await run('ffprobe', ['-v', 'error', '-print_format', 'json', '-show_format', '-show_streams',
    '-show_frames', '-read_intervals', '%+#1', '-pattern_type', 'none', `file:${path}`]);
  return Buffer.from(stdout, 'latin1').toString('utf8');
}

export function streamOf(probe: Probe, type: 'video' | 'audio'): ProbedStream | undefined {
  return probe.streams.find((s) => s.codec_type === type);
}

/** The presentation time of every video frame, in seconds, in order. */
export async function frameTimes(path: string): Promise<number[]> {
  const { stdout } = await run('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'frame=pts_time',
    '-of', 'csv=p=0', path]);
  return stdout.split('\n').filter((line) => line.trim() !== '').map(Number);
}

/** Raw 8-bit RGB pixels of one frame at a time, converted with the bt709 limited-range matrix. */
export async function rgbFrame(path: string, seconds: number): Promise<Buffer> {
  const { stdout } = await run('ffmpeg', [
    '-hide_banner', '-loglevel', 'error', '-ss', String(seconds), '-i', path, '-frames:v', '1',
    '-vf', 'scale=in_color_matrix=bt709:in_range=tv:flags=accurate_rnd+full_chroma_int,format=rgb24',
    '-f', 'rawvideo', '-',
  ]);
  return Buffer.from(stdout, 'latin1');
}

/** A scratch folder, removed by the returned function. */
export async function scratchFolder(): Promise<{ dir: string; path: (name: string) => string; remove: () => Promise<void> }> {
  const dir = await mkdtemp(join(tmpdir(), 'tesselon-test-'));
  return { dir, path: (name) => join(dir, name), remove: () => rm(dir, { recursive: true, force: true }) };
}

/** Makes a file from FFmpeg's built-in sources: `lavfi` is a list of lavfi graphs, one per input. */
export async function makeFixture(path: string, lavfi: readonly string[], output: readonly string[] = []): Promise<string> {
  await ffmpeg([...lavfi.flatMap((source) => ['-f', 'lavfi', '-i', source]), ...output, path]);
  return path;
}

/** Mean loudness in dB of the sound between `from` and `from + seconds`. */
export async function meanVolume(path: string, from: number, seconds: number): Promise<number> {
  const { stderr } = await run('ffmpeg', ['-hide_banner', '-nostats', '-ss', String(from), '-t', String(seconds), '-i', path,
    '-af', 'volumedetect', '-vn', '-f', 'null', '-']);
  const match = /mean_volume: (-?[\d.]+|-inf) dB/.exec(stderr);
  return match ? Number(match[1].replace('-inf', '-Infinity')) : Number.NEGATIVE_INFINITY;
}

/**
 * A clip for checking picture against sound: black frames at `fps` with one white frame at each
 * of `flashes` (seconds, each moved to the start of its frame), and a 1 kHz beep starting at the
 * same instants. By default lossless FFV1 and PCM in Matroska, so that the fixture itself adds no
 * encoder delay; `output` names other codecs and a container.
 */
export function makeFlashBeep(path: string, seconds: number, flashes: readonly number[], fps: number | string,
  output: readonly string[] = ['-c:v', 'ffv1', '-c:a', 'pcm_s16le', '-f', 'matroska']): Promise<string> {
  const rate = typeof fps === 'number' ? fps : fps.split('/').map(Number).reduce((a, b) => a / b);
  const frameNumbers = flashes.map((t) => Math.round(t * rate));
  const frames = frameNumbers.map((k) => `eq(n,${k})`).join('+');
  const beeps = frameNumbers.map((k) => `between(t,${k / rate},${k / rate + 0.06})`).join('+');
  return makeFixture(path, [
    `color=c=black:s=160x90:r=${fps}:d=${seconds},drawbox=c=white:t=fill:enable='${frames}'`,
    `aevalsrc='0.7*sin(2*PI*1000*t)*(${beeps})':s=48000:c=stereo:d=${seconds}`,
  ], output);
}

/** Presentation times of the frames brighter than mid-grey, in seconds. */
async function flashTimes(path: string): Promise<number[]> {
  // -copyts: FFmpeg otherwise moves the picture by the file's start time, which the sound's times keep.
  const { stdout } = await run('ffmpeg', ['-hide_banner', '-nostats', '-loglevel', 'error', '-copyts', '-i', path, '-map', '0:v',
    '-vf', 'signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-', '-f', 'null', '-']);
  const times: number[] = [];
  let pts = NaN;
  for (const line of stdout.split('\n')) {
    const frame = /pts_time:(\S+)/.exec(line);
    if (frame) pts = Number(frame[1]);
    const luma = /YAVG=(\S+)/.exec(line);
    if (luma && Number(luma[1]) > 128) times.push(pts);
  }
  return times;
}

/**
 * Where each loud sound starts after quiet, in seconds on the file's time line: the decoded
 * samples as a player gets them (the encoder's start-up samples dropped where the file says so),
 * placed from the time of the first decoded sound frame.
 */
async function beepTimes(path: string): Promise<number[]> {
  const { stdout: first } = await run('ffprobe', ['-v', 'error', '-select_streams', 'a:0', '-show_entries', 'frame=pts_time',
    '-read_intervals', '%+#1', '-of', 'csv=p=0', path]);
  const start = Number(first.trim().split(/[,\n]/)[0]);
  const { stdout } = await run('ffmpeg', ['-hide_banner', '-nostats', '-loglevel', 'error', '-i', path, '-map', '0:a',
    '-ac', '1', '-ar', '48000', '-f', 's16le', '-']);
  const samples = Buffer.from(stdout, 'latin1');
  const onsets: number[] = [];
  let quietSince = 0;
  for (let k = 0; k + 1 < samples.length; k += 2) {
    const i = k / 2;
    if (Math.abs(samples.readInt16LE(k)) < 0.25 * 32768) continue;
    if (i - quietSince > 0.1 * 48000) onsets.push(start + i / 48000);
    quietSince = i;
  }
  return onsets;
}

/** For each white flash in a file, how many milliseconds its beep comes after it (null: no beep near it). */
export async function beepAfterFlash(path: string): Promise<{ flash: number; late: number | null }[]> {
  const [flashes, beeps] = await Promise.all([flashTimes(path), beepTimes(path)]);
  return flashes.map((flash) => {
    const beep = beeps.find((b) => Math.abs(b - flash) < 0.1);
    return { flash, late: beep === undefined ? null : Math.round((beep - flash) * 10000) / 10 };
  });
}
