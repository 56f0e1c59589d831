// Runs the FFmpeg steps of a segmented export as the export runner does: `order` (the export's run
// order) as `runScheduled` (the export's own scheduler) starts them, each piece's encoder on the
// threads it gives (`withEncoderThreads`, the export's own), then the join. Times the first
// encoded frame of any piece and the whole run, and samples the memory of every FFmpeg process
// running at one moment, added together. A piece whose photos' motion the host writes
// (`step.motion`) runs through build/bench/run_job, the host's own run_ffmpeg, and its memory
// counts with its FFmpeg's.
import { spawn } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { treeMemoryOf } from './processes.mjs';

/** The host's run_ffmpeg as a program, built with the benchmarks. */
export const runJob = join(dirname(fileURLToPath(import.meta.url)), '..', 'build', 'bench', 'run_job');

/** Whether the host can write the photos' motion for the pieces here: `--filter-motion` (or no
 * run_job built) keeps FFmpeg's motion filter, as exports did before the host made it. */
export const hostMotion = !process.argv.includes('--filter-motion') && existsSync(runJob);

export async function runSegmented(plan, { order: steps, runScheduled, withEncoderThreads, limit = Infinity }) {
  const started = performance.now();
  const children = new Set();
  let firstFrame = null;
  let peak = 0;
  let stopped = null;
  const poll = setInterval(() => {
    let now = 0;
    for (const child of children) now += treeMemoryOf(child.pid, 'VmRSS');
    peak = Math.max(peak, now);
    if (peak > limit && stopped === null) {
      stopped = (performance.now() - started) / 1000;
      for (const child of children) child.kill('SIGKILL');
    }
  }, 50);
  const run = (args, isPiece, motion) => new Promise((resolve, reject) => {
    let child;
    if (motion) {
      const request = `${plan.join.listPath}.${children.size}-${performance.now()}.json`;
      writeFileSync(request, JSON.stringify({ args: ['-loglevel', 'error', '-stats_period', '0.1', ...args], motion }));
      child = spawn(runJob, [request], { stdio: ['ignore', 'pipe', 'pipe'] });
    } else {
      child = spawn('ffmpeg', ['-hide_banner', '-y', '-nostats', '-loglevel', 'error', '-progress', 'pipe:1',
        '-stats_period', '0.1', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    }
    children.add(child);
    let errors = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      if (isPiece && firstFrame === null && /^(frame=[1-9]|secs=0*[1-9.])/m.test(text)) firstFrame = (performance.now() - started) / 1000;
    });
    child.stderr.on('data', (text) => { errors += text; });
    child.on('error', reject);
    child.on('exit', (code) => {
      children.delete(child);
      if (code === 0 || stopped !== null) resolve();
      else reject(new Error(`ffmpeg exited ${code}: ${errors.slice(-2000)}`));
    });
  });
  for (const step of steps) writeFileSync(step.graphPath, step.graph);
  writeFileSync(plan.join.listPath, plan.join.list);
  try {
    await runScheduled(steps, plan.budget, (step, threads) => {
      if (stopped !== null) return Promise.resolve();
      const piece = step.kind === 'piece';
      return run(piece ? withEncoderThreads(step.args, threads) : step.args, piece, step.motion);
    });
    if (stopped === null) await run(plan.join.args);
  } finally {
    clearInterval(poll);
  }
  return { firstFrame, total: stopped === null ? (performance.now() - started) / 1000 : null, peak, stopped };
}
