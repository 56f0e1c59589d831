import { expect, it } from 'vitest';
import { knownTransition, transitions } from './catalogues';

it('lists fifteen xfade kinds and maps unknown kinds to a cross-fade', () => {
  expect(transitions).toHaveLength(15);
  expect(new Set(transitions.map((t) => t.id)).size).toBe(15);
  expect(knownTransition('radial')).toBe('radial');
  expect(knownTransition('fade:d=9;[x]')).toBe('fade');
  expect(knownTransition(undefined)).toBe('fade');
});
