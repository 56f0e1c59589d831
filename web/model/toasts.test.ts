import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import type { Toast } from './toasts';
import { createToastChannel } from './toasts';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

test('two toasts shown 1 s apart are both visible for 3.5 s and leave one after the other', () => {
  const channel = createToastChannel();
  const seen: (readonly Toast[])[] = [];
  channel.onToasts((list) => seen.push(list));
  const texts = () => seen[seen.length - 1].map((t) => t.text);

  channel.toast('Saved', 'ok');
  vi.advanceTimersByTime(1000);
  channel.toast('Could not read this file: a.mov', 'bad');
  expect(seen.at(-1)).toEqual([{ id: 1, text: 'Saved', kind: 'ok' }, { id: 2, text: 'Could not read this file: a.mov', kind: 'bad' }]);
  vi.advanceTimersByTime(3499);
  expect(texts()).toHaveLength(2);
  vi.advanceTimersByTime(1);
  expect(texts()).toEqual(['Could not read this file: a.mov']);
  vi.advanceTimersByTime(1000);
  expect(texts()).toEqual([]);
  expect(seen).toHaveLength(4);
});

test('equal texts are not merged, kinds default to info, and a custom duration holds', () => {
  const channel = createToastChannel();
  let list: readonly Toast[] = [];
  const stop = channel.onToasts((next) => (list = next));
  channel.toast('Hello');
  channel.toast('Hello', 'info', 7000);
  expect(list.map((t) => [t.id, t.kind])).toEqual([[1, 'info'], [2, 'info']]);
  vi.advanceTimersByTime(4500);
  expect(list.map((t) => t.id)).toEqual([2]);
  stop();
  vi.advanceTimersByTime(2500);
  expect(list.map((t) => t.id)).toEqual([2]); // unsubscribed listeners hear nothing more
});
