// Small process helpers the benchmarks share.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';

/** A line of `/proc/<pid>/status` in bytes ("VmRSS": resident now, "VmHWM": its peak); 0 once the
 * process has gone. */
export function memoryOf(pid, field) {
  try {
    const match = new RegExp(`${field}:\\s+(\\d+) kB`).exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
    return match ? Number(match[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

/** `memoryOf` summed over the process and everything it started (a host job and its FFmpeg). */
export function treeMemoryOf(pid, field) {
  let children = [];
  try {
    children = readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
  } catch {
    // gone already
  }
  return memoryOf(pid, field) + children.reduce((sum, child) => sum + treeMemoryOf(child, field), 0);
}

const quote = (arg) => `'${String(arg).replaceAll("'", `'\\''`)}'`;

/** A shell line running FFmpeg with `args` as the host starts it (its fixed first arguments), quietly. */
export function ffmpegLine(args) {
  return ['ffmpeg', '-hide_banner', '-y', '-nostats', '-progress', 'pipe:1', ...args].map(quote).join(' ') + ' >/dev/null 2>&1';
}

/** Runs the shell lines two at a time, as the program's preparation queue does, and answers the seconds taken. */
export async function runTwoAtATime(lines) {
  const started = performance.now();
  await new Promise((resolvePromise, reject) => {
    const child = spawn('xargs', ['-0', '-r', '-P', '2', '-n', '1', 'bash', '-c'], { stdio: ['pipe', 'inherit', 'inherit'] });
    child.on('error', reject);
    child.on('exit', (code) => (code === 0 ? resolvePromise() : reject(new Error(`xargs exited with ${code}`))));
    child.stdin.end(lines.map((line) => `${line}\0`).join(''));
  });
  return (performance.now() - started) / 1000;
}
