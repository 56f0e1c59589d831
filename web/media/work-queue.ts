// A first-in, first-out queue that runs at most `limit` tasks at once. A task's failure is
// swallowed here: the task records its own outcome.
export type QueuedTask = () => Promise<unknown>;

export interface WorkQueue {
  add(task: QueuedTask): void;
  readonly running: number;
  readonly waiting: number;
}

export function createWorkQueue(limit: number): WorkQueue {
  const pending: QueuedTask[] = [];
  let running = 0;

  function pump() {
    while (running < limit && pending.length > 0) {
      const task = pending.shift()!;
      running += 1;
      let settled: Promise<unknown>;
      try {
        settled = Promise.resolve(task());
      } catch (error) {
        settled = Promise.reject(error);
      }
      settled
        .catch(() => undefined)
        .finally(() => {
          running -= 1;
          pump();
        });
    }
  }

  return {
    add(task) {
      pending.push(task);
      pump();
    },
    get running() {
      return running;
    },
    get waiting() {
      return pending.length;
    },
  };
}
