// The baseline of the export benchmarks: the export's own frames encoded again in one run with the
// same encoder arguments and the encoder's own choice of threads, timed with its busy cores and
// its peak memory (the decoder feeding it counts with it).
import { spawn } from 'node:child_process';
import { sampleMemory, timedChildren } from './processes.mjs';
import { quiet } from './slide-show.mjs';

/** Decodes `file` and pipes its frames as raw video into an encode with `encoderArgs` writing `out`. */
export async function pureEncode(file, { width, height, fps }, encoderArgs, out) {
  const pids = [];
  const peakOf = sampleMemory(() => pids);
  const { seconds, busyCores } = await timedChildren(() => new Promise((resolve, reject) => {
    const decode = spawn('ffmpeg', [...quiet, '-i', file, '-map', '0:v', '-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    const encode = spawn('ffmpeg', [...quiet, '-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-s', `${width}x${height}`,
      '-framerate', String(fps), '-i', '-', ...encoderArgs, '-an', out], { stdio: ['pipe', 'ignore', 'inherit'] });
    pids.push(decode.pid, encode.pid);
    decode.stdout.pipe(encode.stdin);
    decode.on('error', reject);
    encode.on('error', reject);
    // The decoder is reaped too before its time is read.
    const decoded = new Promise((r) => decode.on('exit', r));
    encode.on('exit', (code) => (code === 0 ? decoded.then(resolve) : reject(new Error(`pure encode exited ${code}`))));
  }));
  return { seconds, busyCores, peak: peakOf() };
}

/** Runs FFmpeg with `args` as one export run, answering its peak memory. */
export function ffmpegPeak(args) {
  return new Promise((resolve, reject) => {
    const child = spawn('ffmpeg', [...quiet, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
    const peakOf = sampleMemory(() => [child.pid]);
    let errors = '';
    child.stderr.on('data', (text) => { errors += text; });
    child.on('error', reject);
    child.on('exit', (code) => {
      const peak = peakOf();
      if (code === 0) resolve(peak);
      else reject(new Error(`ffmpeg exited ${code}: ${errors.slice(-2000)}`));
    });
  });
}

const mb = (bytes) => `${Math.round(bytes / 2 ** 20)} MB`;

/** "12.3 s, 6.1 busy cores, peak 1772 MB": one run's figures as the export benchmarks print them. */
export function runFigures({ seconds, busyCores, peak }) {
  return `${seconds.toFixed(1)} s, ${busyCores.toFixed(1)} busy cores, peak ${mb(peak)}`;
}
