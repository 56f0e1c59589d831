import { describe, expect, it } from 'vitest';
import { itemList, withItemFields } from './item-edits';
import { newAudioItem, newProject } from './project';
import { fakeMedia } from './test-fixtures';

describe('withItemFields', () => {
  it('replaces only the item whose fields differ, and returns the same project when none do', () => {
    const sound = { ...newAudioItem(fakeMedia('audio', 8, 'song'), 2, 'music'), id: 's' };
    const project = { ...newProject(), audio: [sound] };
    expect(withItemFields('audio', 's', { start: 2 })(project)).toBe(project);
    expect(withItemFields('audio', 'nope', { start: 3 })(project)).toBe(project);
    const moved = withItemFields(itemList('audio'), 's', { start: 3 })(project);
    expect(moved.audio[0]).toEqual({ ...sound, start: 3 });
    expect(moved.texts).toBe(project.texts);
  });
});
