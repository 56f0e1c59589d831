import { expect, it } from 'vitest';
import { knownTransition, transitions } from './catalogues';

it('names each transition once and maps unknown kinds to a cross-fade', () => {
  expect(new Set(transitions.map((t) => t.id)).size).toBe(transitions.length);
  expect(knownTransition('radial')).toBe('radial');
  expect(knownTransition('fade:d=9;[x]')).toBe('fade');
  expect(knownTransition(undefined)).toBe('fade');
});
