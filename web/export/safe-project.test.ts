import { describe, expect, it } from 'vitest';
import { newAudioItem, newMainClip, newOverlayItem, newProject, newTextItem, type Project } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import {
  clipFields, mediaFields, overlayFields, projectFields, soundFields, styleFields, textFields, transitionFields, visualFields,
  type AnyField, type Schema,
} from '../model/record-fields';
import { exportableProject } from './safe-project';

/** Values a damaged or crafted file may hold, each of the wrong kind for some field. */
const hostile: unknown[] = ["0:d=9;[x]'", 1e309 - 1e309, null, 45, { length: 1 }, ['fade'], true];

type Where = (p: Project) => Record<string, unknown>;

/** Every table and where its record sits in a project of one item of each kind. */
const tables: [string, Schema, Where][] = [
  ['project', projectFields, (p) => p as unknown as Record<string, unknown>],
  ['media', mediaFields, (p) => p.media[0] as unknown as Record<string, unknown>],
  ['main clip', clipFields, (p) => p.main[0] as unknown as Record<string, unknown>],
  ['visual', visualFields, (p) => p.main[0].visual as unknown as Record<string, unknown>],
  ['transition', transitionFields, (p) => p.main[1].transition as unknown as Record<string, unknown>],
  ['text', textFields, (p) => p.texts[0] as unknown as Record<string, unknown>],
  ['style', styleFields, (p) => p.texts[0].style as unknown as Record<string, unknown>],
  ['overlay', overlayFields, (p) => p.overlays[0] as unknown as Record<string, unknown>],
  ['sound', soundFields.music, (p) => p.audio[0] as unknown as Record<string, unknown>],
];

function oneOfEach(): Project {
  const video = { ...fakeMedia('video', 6, 'mediaclip001'), status: 'ready' as const };
  return {
    ...newProject(),
    media: [video],
    main: [newMainClip(video), { ...newMainClip(video), transition: { kind: 'fade', duration: 1 } }],
    texts: [newTextItem(0, 'Hi')],
    overlays: [newOverlayItem(video, 0)],
    audio: [newAudioItem(video, 0, 'music')],
  };
}

const holds = (field: AnyField, value: unknown) =>
  'schema' in field ? (field.orNull && value === null) || (typeof value === 'object' && value !== null) : field.holds(value);

describe('the export\'s safe copy', () => {
  it.each(tables)('holds every %s field to its kind, whatever the file put there', (_name, schema, where) => {
    for (const [key, field] of Object.entries(schema)) {
      for (const value of hostile) {
        const project = oneOfEach();
        where(project)[key] = value;
        const safe = where(exportableProject(project));
        // The media the export reads needs a kind; a record without one is dropped, not repaired.
        if (schema === mediaFields && key === 'kind') continue;
        expect(holds(field, safe[key]), `${key} = ${JSON.stringify(value)}`).toBe(true);
      }
    }
  });
});
