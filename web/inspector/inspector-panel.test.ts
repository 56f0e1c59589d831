import type { ReactElement } from 'react';
import { expect, test } from 'vitest';
import { newAudioItem, newMainClip, newOverlayItem, newProject, newTextItem, type Project, type Selection } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { ClipPanel } from './clip-panel';
import { panelFor } from './inspector-panel';
import { MoviePanel } from './movie-panel';
import { OverlayPanel } from './overlay-panel';
import { SoundPanel } from './sound-panel';
import { TitlePanel } from './title-panel';

const video = fakeMedia('video', 10, 'video');
const song = fakeMedia('audio', 8, 'song');
const project: Project = {
  ...newProject(),
  media: [video, song],
  main: [
    { ...newMainClip(video), id: 'c0' },
    { ...newMainClip(video), id: 'c1' },
  ],
  texts: [{ ...newTextItem(0, 'Hello'), id: 't1' }],
  overlays: [{ ...newOverlayItem(video, 0), id: 'o1' }],
  audio: [{ ...newAudioItem(song, 0, 'music'), id: 'a1' }],
};

test.each([
  ['a clip, with its place in the track', { kind: 'main', id: 'c1' }, ClipPanel, { clip: project.main[1], index: 1, project }],
  ['a title', { kind: 'text', id: 't1' }, TitlePanel, { title: project.texts[0] }],
  ['an overlay', { kind: 'overlay', id: 'o1' }, OverlayPanel, { overlay: project.overlays[0], project }],
  ['a sound', { kind: 'audio', id: 'a1' }, SoundPanel, { sound: project.audio[0], project }],
  ['nothing', null, MoviePanel, { project }],
  ['a clip that has gone', { kind: 'main', id: 'gone' }, MoviePanel, { project }],
  ['an id of another list', { kind: 'audio', id: 't1' }, MoviePanel, { project }],
] as const)('the panel for %s', (_, selection, panel, props) => {
  const element = panelFor(project, selection as Selection | null) as ReactElement;
  expect([element.type, element.props]).toEqual([panel, props]);
});
