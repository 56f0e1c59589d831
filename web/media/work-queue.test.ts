import { describe, expect, it } from 'vitest';
import { createWorkQueue } from './work-queue';

function deferred() {
  let resolve!: () => void;
  let reject!: (e: Error) => void;
  const promise = new Promise<void>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

describe('work queue', () => {
  it('runs two at a time in order and starts the next when one ends, good or bad', async () => {
    const queue = createWorkQueue(2);
    const tasks = Array.from({ length: 5 }, deferred);
    const started: number[] = [];
    tasks.forEach((task, i) => queue.add(() => (started.push(i), task.promise)));
    expect(started).toEqual([0, 1]);
    expect([queue.running, queue.waiting]).toEqual([2, 3]);
    tasks[1].reject(new Error('failed'));
    await tasks[1].promise.catch(() => undefined);
    await Promise.resolve();
    expect(started).toEqual([0, 1, 2]);
    tasks[0].resolve();
    tasks[2].resolve();
    await new Promise((r) => setTimeout(r, 0));
    expect(started).toEqual([0, 1, 2, 3, 4]);
    // A task that throws before returning a promise frees its place too.
    queue.add(() => {
      throw new Error('at once');
    });
    tasks[3].resolve();
    tasks[4].resolve();
    await new Promise((r) => setTimeout(r, 0));
    expect([queue.running, queue.waiting]).toEqual([0, 0]);
  });
});
