// Small process helpers the benchmarks share.
import { spawn, spawnSync } from 'node:child_process';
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

const ticksPerSecond = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;

/** CPU seconds (user and system) of every child of this process that has ended, with their own
 * children: the kernel adds a child's time to its parent's when the parent reaps it. Taken before
 * and after a run of child processes, the difference is what they cost. */
export function childrenCpuSeconds() {
  const stat = readFileSync('/proc/self/stat', 'utf8');
  // The fields after the command's name, whose brackets may hold spaces: cutime and cstime are the
  // 16th and 17th fields of the line.
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[13]) + Number(fields[14])) / ticksPerSecond;
}

/** The machine's memory now, as the host's machine_resources tells the program: MemAvailable and MemTotal in MB. */
export function machineMemory() {
  const text = readFileSync('/proc/meminfo', 'utf8');
  const mb = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)[1]) / 1024;
  return { availableMB: mb('MemAvailable'), totalMB: mb('MemTotal') };
}

/** Samples the summed resident memory of the processes `pids()` names (each with its children)
 * every 50 ms until `stop()`, which answers the peak in bytes. */
export function sampleMemory(pids) {
  let peak = 0;
  const poll = setInterval(() => {
    peak = Math.max(peak, pids().reduce((sum, pid) => sum + treeMemoryOf(pid, 'VmRSS'), 0));
  }, 50);
  return () => {
    clearInterval(poll);
    return peak;
  };
}

/** Runs `work` (which starts child processes and waits for them) and answers its result with the
 * wall seconds and the busy cores: the children's CPU time over the wall time. */
export async function timedChildren(work) {
  const cpu = childrenCpuSeconds();
  const started = performance.now();
  const result = await work();
  const seconds = (performance.now() - started) / 1000;
  return { result, seconds, busyCores: (childrenCpuSeconds() - cpu) / seconds };
}
