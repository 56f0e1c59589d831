// When each FFmpeg run of a segmented export starts. Every run holds some of the machine's cores and
// memory while it runs: the pieces most (a filter thread and an encoder each), the photo framings
// a core and a decoded photo for about a second, the sound a core. Runs start in the plan's order
// as long as what they hold fits in what the export may use; framings go ahead of the pieces that
// read them on the cores the running pieces leave, so that no piece slot waits for a framing.
// Pure: the export runner and the benchmarks start the runs.

/** What the schedule reads of a run: its kind, the file it makes and the files it reads first. */
export interface ScheduledStep {
  /** A photo framed once, a piece of the picture, or the sound. */
  kind: 'picture' | 'piece' | 'sound';
  out: string;
  /** The `out` of each step this one reads, which must have ended well before it starts. */
  needs: readonly string[];
}

/** What one FFmpeg run holds while it runs. */
export interface RunCost {
  cores: number;
  memoryMB: number;
}

/** What the export's FFmpeg runs may hold together, and what each kind of run holds. */
export interface RunBudget {
  cores: number;
  memoryMB: number;
  costs: Record<ScheduledStep['kind'], RunCost>;
  /** Pieces that may run at once: their encoders' threads are sized for that many. */
  pieces: number;
  /** Threads of each piece's encoder: the cores the schedule gives it, or null for the encoder's
   * own choice (a piece running alone, as a pure encode of the movie would). */
  pieceThreads: number | null;
  /** Memory of a piece whose encoder chooses its own threads: the last piece to start takes them
   * where this fits beside the runs still going, so that the export's tail keeps every core busy. */
  ownThreadsPieceMB: number;
}

/** The machine an export runs on, as it is when the export starts. */
export interface Machine {
  cores: number;
  /** Memory a new program may take without pushing others out (the kernel's MemAvailable), or
   * null where it cannot be read (outside the host). */
  availableMB: number | null;
  totalMB: number | null;
}

/**
 * Memory left to the rest of the desktop: an export runs for minutes while the other programs go
 * on growing, the program itself grows by about 130 MB while it runs one, and the export's own
 * files need some page cache. Many desktops have no swap, so passing what is free meets the
 * out-of-memory killer: an eighth of the machine, at least 768 MB.
 */
export const desktopMarginMB = (totalMB: number) => Math.max(768, Math.round(totalMB / 8));

/** The budget where the machine's memory cannot be read: what exports were held to before it could. */
const unreadMemoryMB = 1920;

/** What all FFmpeg runs of one export may hold together on `machine` while other programs run
 * beside it, at least nothing. */
export function exportMemoryMB(machine: Machine): number {
  const { availableMB, totalMB } = machine;
  if (availableMB === null || !(availableMB >= 0)) return unreadMemoryMB;
  return Math.max(0, Math.floor(availableMB - desktopMarginMB(totalMB ?? availableMB)));
}

/**
 * Peak memory of one run, from its picture's pixels (measured with FFmpeg 5.1 on 12-megapixel photos):
 * a piece whose x264 encoder has four threads holds 603 MB at 1920 x 1080 and 2057 MB at 3840 x 2160,
 * mostly the encoder's look-ahead frames; each encoder thread more holds about 65 MB more at
 * 3840 x 2160 (x264's own choice of 12 threads on 8 cores 2.25 GB against 1.73 GB with four); a
 * framing 255 and 505 MB, mostly the decoded photo; the sound about 60 MB.
 */
const pieceMB = (pixels: number, threads: number) => 118 + (203e-6 + 7.8e-6 * threads) * pixels;
const framingMB = (pixels: number) => 172 + 40e-6 * pixels;
const soundMB = 60;

/** Threads x264 takes when left to choose: one and a half frame threads a core. */
const x264OwnThreads = (cores: number) => Math.max(1, Math.floor((cores * 3) / 2));

/**
 * A piece keeps about two cores busy: FFmpeg runs its filters on one thread, and its encoder waits
 * on them for about as long again (1.75 cores a piece with four encoder threads, measured at 1080p).
 */
const pieceCores = 2;

/** Cores kept for the photo framings, which run ahead of the pieces that read them. */
const framingCores = 1;

/** The machine's cores, at least one where none were reported. */
const coresOf = (machine: Machine) => Math.max(1, Math.floor(machine.cores) || 1);

/**
 * The budget of an export whose picture is `width` x `height` on `machine`. As many pieces run at
 * once as the cores keep busy (two each, beside the sound and a core for framings) and the memory
 * holds, under the export's ceiling; each piece's encoder has the cores it is given. A piece that
 * runs alone lets its encoder choose, as a pure encode does, and where memory is short it takes the
 * threads that fit: the export still runs, one piece at a time.
 */
export function runBudget(width: number, height: number, machine: Machine): RunBudget {
  const pixels = width * height;
  const cores = coresOf(machine);
  const memoryMB = Math.min(exportMemoryMB(machine), exportCeilingMB(pixels, machine));
  const sound: RunCost = { cores: 1, memoryMB: soundMB };
  const forPieces = Math.max(1, cores - sound.cores - framingCores);
  const budget = (pieces: number, pieceThreads: number | null, piece: RunCost): RunBudget => ({
    cores,
    memoryMB,
    costs: { piece, picture: { cores: framingCores, memoryMB: Math.round(framingMB(pixels)) }, sound },
    pieces,
    pieceThreads,
    ownThreadsPieceMB: Math.round(pieceMB(pixels, x264OwnThreads(cores))),
  });
  for (let n = Math.floor(forPieces / pieceCores); n >= 2; n--) {
    const threads = Math.floor(forPieces / n);
    const piece = { cores: threads, memoryMB: Math.round(pieceMB(pixels, threads)) };
    if (sound.memoryMB + n * piece.memoryMB <= memoryMB) return budget(n, threads, piece);
  }
  const own = x264OwnThreads(cores);
  const room = memoryMB - sound.memoryMB;
  const fitting = Math.floor((room - pieceMB(pixels, 0)) / (pieceMB(pixels, 1) - pieceMB(pixels, 0)));
  const threads = Math.max(1, Math.min(own, fitting));
  return budget(1, threads === own ? null : threads, { cores: forPieces, memoryMB: Math.round(pieceMB(pixels, threads)) });
}

/**
 * The most an export of `pixels` a frame holds on `machine`, however much is free: one piece whose
 * encoder has its own choice of threads, beside a photo being framed and the sound. That is about
 * what the movie encoded in one run holds, the least that keeps the cores as busy as such an encode
 * does; a 4K export then runs one piece at a time. Where an eighth of the machine is more, pieces
 * of smaller pictures run side by side in it: they keep the cores busier than one piece would.
 */
export function exportCeilingMB(pixels: number, machine: Machine): number {
  const alone = pieceMB(pixels, x264OwnThreads(coresOf(machine))) + framingMB(pixels) + soundMB;
  const total = machine.totalMB ?? machine.availableMB;
  // Where the machine's memory cannot be read, the old fixed budget holds alone.
  if (total === null) return Infinity;
  return Math.round(Math.max(alone, total / 8));
}

/** How many pieces the budget runs at once beside the sound, at least one. */
export function piecesAtOnce(budget: RunBudget): number {
  const { piece, sound } = budget.costs;
  const room = (total: number, own: number, each: number) => Math.floor((total - own) / each);
  return Math.max(1, Math.min(budget.pieces, room(budget.cores, sound.cores, piece.cores), room(budget.memoryMB, sound.memoryMB, piece.memoryMB)));
}

export interface RunState<Step extends ScheduledStep> {
  /** Runs not started yet, in the order to start them. */
  waiting: readonly Step[];
  running: readonly Step[];
  /** The `out` of every run that has ended well. */
  ended: ReadonlySet<string>;
}

/** The cores and memory `steps` hold together while they run. */
function heldBy(steps: readonly ScheduledStep[], budget: RunBudget): RunCost {
  return steps.reduce(
    (sum, step) => ({ cores: sum.cores + budget.costs[step.kind].cores, memoryMB: sum.memoryMB + budget.costs[step.kind].memoryMB }),
    { cores: 0, memoryMB: 0 });
}

/**
 * The waiting runs to start now, in order. A run starts once every run it reads has ended and what
 * it holds fits beside the running ones, and no more pieces run than the budget's encoder threads
 * are sized for; a picture run with no other picture run going, and any run with none going,
 * starts whatever it holds, so an export runs even where one piece alone, or the sound, passes the
 * budget. Framings start only for the next few pieces, and none while a piece that is ready waits
 * for the room that running framings hold: they end within about a second.
 */
export function stepsToStart<Step extends ScheduledStep>(state: RunState<Step>, budget: RunBudget): Step[] {
  const fitsBeside = (step: Step, running: readonly Step[]) => {
    if (running.length === 0 || (step.kind !== 'sound' && running.every((s) => s.kind === 'sound'))) return true;
    if (step.kind === 'piece' && running.filter((s) => s.kind === 'piece').length >= piecesAtOnce(budget)) return false;
    const sum = heldBy([...running, step], budget);
    return sum.cores <= budget.cores && sum.memoryMB <= budget.memoryMB;
  };
  const ready = (step: Step) => step.needs.every((need) => state.ended.has(need));
  const running = [...state.running];
  const starts: Step[] = [];
  const start = (step: Step) => {
    starts.push(step);
    running.push(step);
  };
  let waitsForFramings = false;
  for (const step of state.waiting) {
    if (step.kind === 'picture' || !ready(step)) continue;
    if (fitsBeside(step, running)) start(step);
    else if (step.kind === 'piece' && fitsBeside(step, running.filter((s) => s.kind !== 'picture'))) waitsForFramings = true;
  }
  if (waitsForFramings) return starts;
  // The pieces that start next and the one after them: where one piece runs at a time, its
  // successor's photos are framed while the one before it is still being framed.
  const next = state.waiting.filter((s) => s.kind === 'piece' && !starts.includes(s)).slice(0, piecesAtOnce(budget) + 1);
  const needed = new Set(next.flatMap((piece) => piece.needs));
  for (const step of state.waiting) {
    if (step.kind === 'picture' && needed.has(step.out) && fitsBeside(step, running)) start(step);
  }
  return starts;
}

/**
 * The threads of the encoder of a piece starting beside `running` while `waiting` runs have not
 * started: the budget's, except for the last piece to start, whose encoder chooses its own where
 * the memory holds it. The pieces before it end one by one and leave it the machine, as a pure
 * encode would have it, instead of cores standing idle while it ends.
 */
export function encoderThreadsAtStart<Step extends ScheduledStep>(
  running: readonly Step[], waiting: readonly Step[], budget: RunBudget,
): number | null {
  if (budget.pieceThreads === null || waiting.some((s) => s.kind === 'piece')) return budget.pieceThreads;
  return heldBy(running, budget).memoryMB + budget.ownThreadsPieceMB <= budget.memoryMB ? null : budget.pieceThreads;
}

/**
 * Runs `steps` with `run` as `stepsToStart` lets them start, each as soon as it may, a piece with
 * its encoder's threads (`encoderThreadsAtStart`). After a run fails no other starts; the runs
 * going are left to end (the caller may stop them), and then the first failure is thrown.
 */
export async function runScheduled<Step extends ScheduledStep>(
  steps: readonly Step[],
  budget: RunBudget,
  run: (step: Step, encoderThreads: number | null) => Promise<void>,
): Promise<void> {
  const waiting = [...steps];
  const running: Step[] = [];
  const ended = new Set<string>();
  let failure: { error: unknown } | null = null;
  await new Promise<void>((resolve) => {
    const startAll = () => {
      if (failure === null) {
        for (const step of stepsToStart({ waiting, running, ended }, budget)) {
          waiting.splice(waiting.indexOf(step), 1);
          const threads = step.kind === 'piece' ? encoderThreadsAtStart(running, waiting, budget) : budget.pieceThreads;
          running.push(step);
          run(step, threads).then(
            () => ended.add(step.out),
            (error: unknown) => { failure ??= { error }; },
          ).finally(() => {
            running.splice(running.indexOf(step), 1);
            startAll();
          });
        }
      }
      if (running.length === 0) resolve();
    };
    startAll();
  });
  if (failure !== null) throw (failure as { error: unknown }).error;
  if (waiting.length > 0) throw new Error(`Export runs wait for files no run makes: ${waiting.flatMap((s) => s.needs).join(', ')}`);
}
