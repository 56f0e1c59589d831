import { expect, it } from 'vitest';
import { transitions } from './catalogues';
import { transitionFields, valueOr } from './record-fields';

it('names each transition once and maps unknown kinds to a cross-fade', () => {
  expect(new Set(transitions.map((t) => t.id)).size).toBe(transitions.length);
  expect(valueOr(transitionFields.kind, 'radial')).toBe('radial');
  expect(valueOr(transitionFields.kind, 'fade:d=9;[x]')).toBe('fade');
  expect(valueOr(transitionFields.kind, undefined)).toBe('fade');
});
