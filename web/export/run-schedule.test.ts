import { describe, expect, it } from 'vitest';
import { desktopMarginMB, exportCeilingMB, exportMemoryMB, piecesAtOnce, runBudget, runScheduled, stepsToStart, type Machine, type RunBudget } from './run-schedule';
import type { ExportStep } from './segmented-export';

const step = (kind: ExportStep['kind'], out: string, needs: string[] = []): ExportStep =>
  ({ kind, out, needs, args: [], graph: '', graphPath: `${out}.txt`, seconds: 1 });

/** A slide show's runs in the order `runOrder` gives: the sound, then each piece after the two photos it reads. */
function slideShow(pieces: number): ExportStep[] {
  return [step('sound', 'a'), ...Array.from({ length: pieces }, (_, i) => [
    step('picture', `p${2 * i}`), step('picture', `p${2 * i + 1}`), step('piece', `s${i}`, [`p${2 * i}`, `p${2 * i + 1}`]),
  ]).flat()];
}

/** A machine of `cores` cores and 24 GB with `availableMB` free. */
const machine = (cores: number, availableMB: number | null, totalMB: number | null = 24576): Machine => ({ cores, availableMB, totalMB });
/** 1920 MB over the margin of 24 GB. */
const hd = runBudget(1920, 1080, machine(8, 1920 + 3072));
const uhd = runBudget(3840, 2160, machine(8, 1920 + 3072));
const uhdRoomy = runBudget(3840, 2160, machine(8, 16000));
const uhdTight = runBudget(3840, 2160, machine(8, 1000));
const outs = (steps: readonly ExportStep[]) => steps.map((s) => s.out);
const held = (budget: RunBudget, steps: readonly ExportStep[]) => ({
  cores: steps.reduce((sum, s) => sum + budget.costs[s.kind].cores, 0),
  memoryMB: steps.reduce((sum, s) => sum + budget.costs[s.kind].memoryMB, 0),
});

describe('what an export may hold', () => {
  it.each([
    // A margin of an eighth of the machine, at least 768 MB, stays with the rest of the desktop.
    ['24 GB, 16 GB free', machine(8, 16000), 16000 - 3072],
    ['4 GB, 3 GB free', machine(4, 3000, 4096), 3000 - 768],
    ['less free than the margin', machine(8, 500), 0],
    ['memory not read (outside the host)', machine(8, null, null), 1920],
  ])('%s', (_name, on, memoryMB) => {
    expect(exportMemoryMB(on)).toBe(memoryMB);
    expect(desktopMarginMB(on.totalMB ?? 0)).toBeGreaterThanOrEqual(768);
  });
});

describe('how many runs an export holds at once, and its pieces\' encoder threads', () => {
  it.each([
    // Two cores a piece beside the sound and a core for framings.
    ['1080p on 8 cores, roomy', 1920, 1080, machine(8, 16000), 3, 2],
    // An eighth of 24 GB holds five 1080p pieces of two threads, not seven.
    ['1080p on 16 cores, roomy', 1920, 1080, machine(16, 16000), 5, 2],
    ['1080p on 8 cores, room for two', 1920, 1080, machine(8, 1300 + 3072), 2, 3],
    // A piece alone lets its encoder choose, as a pure encode does (null).
    ['1080p on 4 cores', 1920, 1080, machine(4, 16000), 1, null],
    ['1080p on 3 cores', 1920, 1080, machine(3, 16000), 1, null],
    // However much is free, a 4K export holds what its encode in one run would: one piece at a
    // time, its encoder choosing its threads, unless an eighth of the machine holds more.
    ['4K on 8 cores, roomy', 3840, 2160, machine(8, 16000), 1, null],
    ['4K on 16 cores, 64 GB', 3840, 2160, machine(16, 60000, 65536), 4, 3],
    ['4K on 8 cores, room for one piece', 3840, 2160, machine(8, 3000 + 3072), 1, null],
    // Little memory: still one piece at a time, its encoder with fewer threads.
    ['4K on 8 cores, 2.2 GB over the margin', 3840, 2160, machine(8, 2200 + 3072), 1, 5],
    ['4K on 8 cores, nothing over the margin', 3840, 2160, machine(8, 1000), 1, 1],
    ['memory not read: the old 1920 MB', 1920, 1080, machine(8, null, null), 3, 2],
    ['no cores reported', 1920, 1080, machine(0, 16000), 1, null],
  ])('%s', (_name, width, height, on, pieces, threads) => {
    const budget = runBudget(width, height, on);
    expect(piecesAtOnce(budget)).toBe(pieces);
    expect(budget.pieceThreads).toBe(threads);
    // What the pieces and the sound hold stays in the budget wherever more than one piece runs.
    const { piece, sound } = budget.costs;
    if (pieces > 1) expect(sound.memoryMB + pieces * piece.memoryMB).toBeLessThanOrEqual(budget.memoryMB);
    // Never more than the ceiling; with the ceiling's room, a piece alone has a framing beside it.
    const ceiling = exportCeilingMB(width * height, on);
    expect(budget.memoryMB).toBeLessThanOrEqual(ceiling);
    if (budget.memoryMB === ceiling && pieces === 1) {
      expect(sound.memoryMB + piece.memoryMB + budget.costs.picture.memoryMB).toBeLessThanOrEqual(budget.memoryMB);
    }
    // The framings keep a core beside the pieces and the sound.
    expect(sound.cores + pieces * piece.cores + budget.costs.picture.cores).toBeLessThanOrEqual(Math.max(3, on.cores));
  });
});

describe('which runs start now', () => {
  const steps = slideShow(5);
  const byOut = new Map(steps.map((s) => [s.out, s]));
  const state = (running: string[], ended: string[], started = [...running, ...ended]) => ({
    waiting: steps.filter((s) => !started.includes(s.out)),
    running: running.map((out) => byOut.get(out)!),
    ended: new Set(ended),
  });

  it.each([
    // At the start no piece is ready: the sound, and the photos of the first pieces on the other cores.
    ['at the start', hd, state([], []), ['a', 'p0', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6']],
    // Their photos framed, three pieces start; no room is left for the photos of the pieces after them.
    ['once a piece\'s photos are framed', hd, state(['a'], ['p0', 'p1', 'p2', 'p3', 'p4', 'p5']), ['s0', 's1', 's2']],
    ['beside one piece', hd, state(['a', 's0'], ['p0', 'p1']), ['p2', 'p3', 'p4', 'p5', 'p6']],
    // Three pieces and the sound hold the memory: nothing more.
    ['beside three pieces', hd, state(['a', 's0', 's1', 's2'], ['p0', 'p1', 'p2', 'p3', 'p4', 'p5']), []],
    // A ready piece waits for the room two framings hold; no framing takes it meanwhile.
    ['a piece waiting for framings', hd, state(['a', 's0', 's1', 'p6', 'p7'], ['p0', 'p1', 'p2', 'p3', 'p4', 'p5'], ['a', 's0', 's1', 'p0', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7']), []],
    ['a piece waiting for framings, once they end', hd, state(['a', 's0', 's1'], ['p0', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7']), ['s2']],
    // At 4K one piece passes the budget alone: it runs with nothing but the sound.
    ['4K, framings running', uhd, state(['a', 'p1'], ['p0']), ['p2', 'p3']],
    ['4K, photos framed', uhd, state(['a'], ['p0', 'p1']), ['s0']],
    ['4K, beside a piece', uhd, state(['a', 's0'], ['p0', 'p1']), []],
  ])('%s', (_name, budget, now, starts) => {
    expect(outs(stepsToStart(now, budget))).toEqual(starts);
  });
});

/** Seconds each kind of run takes in the simulated export. */
const lasts = { sound: 20, picture: 1, piece: 6 };

/** Runs `steps` on a simulated clock, each run ending `lasts` after it started; answers what ran beside what. */
async function simulate(steps: ExportStep[], budget: RunBudget, failing?: string) {
  let clock = 0;
  const going: { step: ExportStep; endsAt: number; end: () => void; fail: (e: Error) => void }[] = [];
  const startedBeside: ExportStep[][] = [];
  const order: string[] = [];
  const threads = new Map<string, number | null>();
  const done = runScheduled(steps, budget, (s, encoderThreads) => new Promise<void>((resolve, reject) => {
    for (const need of s.needs) expect(order, `${s.out} reads ${need}`).toContain(need);
    threads.set(s.out, encoderThreads);
    going.push({ step: s, endsAt: clock + lasts[s.kind], end: resolve, fail: reject });
    startedBeside.push(going.map((g) => g.step));
  }));
  let ended: unknown = 'no error';
  void done.catch((error: unknown) => { ended = error; });
  for (let spins = 0; spins < 1000; spins++) {
    await new Promise((r) => setTimeout(r, 0));
    const first = going.toSorted((x, y) => x.endsAt - y.endsAt)[0];
    if (!first) break;
    going.splice(going.indexOf(first), 1);
    clock = first.endsAt;
    order.push(first.step.out);
    if (first.step.out === failing) first.fail(new Error(`${failing} failed`));
    else first.end();
  }
  await done.catch(() => undefined);
  return { order, startedBeside, ended, threads };
}

describe('running an export by its schedule', () => {
  it.each([['1080p', hd], ['4K', uhd], ['4K, roomy', uhdRoomy], ['4K, no memory over the margin', uhdTight]])('runs every step once, within the budget, at %s', async (_name, budget) => {
    const steps = slideShow(6);
    const { order, startedBeside, ended, threads } = await simulate(steps, budget);
    expect(ended).toBe('no error');
    expect(order.toSorted()).toEqual(outs(steps).toSorted());
    // A piece whose encoder took its own threads holds what they hold.
    const more = (s: ExportStep) => (s.kind === 'piece' && threads.get(s.out) !== budget.pieceThreads
      ? budget.ownThreadsPieceMB - budget.costs.piece.memoryMB : 0);
    for (const beside of startedBeside) {
      if (beside.filter((s) => s.kind !== 'sound').length > 1) {
        expect(held(budget, beside).memoryMB + beside.reduce((sum, s) => sum + more(s), 0)).toBeLessThanOrEqual(budget.memoryMB);
        expect(held(budget, beside).cores).toBeLessThanOrEqual(budget.cores);
      }
    }
    // The machine is kept busy: as many pieces ran side by side as the budget holds.
    const most = Math.max(...startedBeside.map((b) => b.filter((s) => s.kind === 'piece').length));
    expect(most).toBe(piecesAtOnce(budget));
  });

  // The last piece to start has the machine to itself once the ones before it end: its encoder
  // chooses its threads where the memory holds them beside the runs still going.
  it.each([
    ['1080p, roomy', runBudget(1920, 1080, machine(8, 16000)), null],
    ['4K, one piece of x264\'s own threads', uhdRoomy, null],
    ['4K, memory for one thread', uhd, uhd.pieceThreads],
  ])('the encoder threads of each piece at %s', async (_name, budget, last) => {
    const steps = slideShow(7);
    const { order, threads } = await simulate(steps, budget);
    const pieces = steps.filter((s) => s.kind === 'piece').map((s) => s.out);
    const lastStarted = [...threads.keys()].filter((out) => pieces.includes(out)).at(-1)!;
    expect(order).toContain(lastStarted);
    for (const out of pieces) expect(threads.get(out), out).toBe(out === lastStarted ? last : budget.pieceThreads);
  });

  it('starts nothing after a run fails and throws its error once the others have ended', async () => {
    const steps = slideShow(4);
    const { order, ended } = await simulate(steps, hd, 'p1');
    expect(String(ended)).toBe('Error: p1 failed');
    expect(order).not.toContain('s0');
    expect(order.length).toBeLessThan(steps.length);
  });
});
