// Runs the FFmpeg steps of a segmented export as the export runner does: `order` (the export's run
// order) as `runScheduled` (the export's own scheduler) starts them, then the join. Times the first
// encoded frame of any piece and the whole run, and samples the memory of every FFmpeg process
// running at one moment, added together.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { memoryOf } from './processes.mjs';

export async function runSegmented(plan, { order: steps, runScheduled, limit = Infinity }) {
  const started = performance.now();
  const children = new Set();
  let firstFrame = null;
  let peak = 0;
  let stopped = null;
  const poll = setInterval(() => {
    let now = 0;
    for (const child of children) now += memoryOf(child.pid, 'VmRSS');
    peak = Math.max(peak, now);
    if (peak > limit && stopped === null) {
      stopped = (performance.now() - started) / 1000;
      for (const child of children) child.kill('SIGKILL');
    }
  }, 50);
  const run = (args, isPiece) => new Promise((resolve, reject) => {
    const child = spawn('ffmpeg', ['-hide_banner', '-y', '-nostats', '-loglevel', 'error', '-progress', 'pipe:1',
      '-stats_period', '0.1', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    children.add(child);
    let errors = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      if (isPiece && firstFrame === null && /^frame=[1-9]/m.test(text)) firstFrame = (performance.now() - started) / 1000;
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
    await runScheduled(steps, plan.budget, (step) => (stopped === null ? run(step.args, step.kind === 'piece') : Promise.resolve()));
    if (stopped === null) await run(plan.join.args);
  } finally {
    clearInterval(poll);
  }
  return { firstFrame, total: stopped === null ? (performance.now() - started) / 1000 : null, peak, stopped };
}
