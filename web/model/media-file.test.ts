import { describe, expect, it } from 'vitest';
import { mediaFile, type MediaUse } from './media-file';
import type { Media, MediaKind } from './project';
import { fakeMedia } from './test-fixtures';

const media = (kind: MediaKind, copies: Partial<Media> = {}): Media => ({ ...fakeMedia(kind, 4, 'm'), ...copies });

describe('mediaFile', () => {
  it.each<[string, Media, MediaUse, string]>([
    ['the export reads a picture\'s working copy', media('image', { work: '/w/m_work.jpg' }), 'full', '/w/m_work.jpg'],
    ['the preview reads a picture\'s working copy too', media('image', { work: '/w/m_work.jpg' }), 'preview', '/w/m_work.jpg'],
    ['a picture not yet prepared reads its original', media('image'), 'preview', '/videos/m'],
    ['the preview plays a video\'s preview copy', media('video', { proxy: '/w/m_proxy.mp4' }), 'preview', '/w/m_proxy.mp4'],
    ['the export reads the original video, never the preview copy', media('video', { proxy: '/w/m_proxy.mp4' }), 'full', '/videos/m'],
    ['a video not yet prepared previews its original', media('video'), 'preview', '/videos/m'],
    ['sound reads its original', media('audio'), 'preview', '/videos/m'],
  ])('%s', (_, item, use, expected) => {
    expect(mediaFile(item, use)).toBe(expected);
  });
});
