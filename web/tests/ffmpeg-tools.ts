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
