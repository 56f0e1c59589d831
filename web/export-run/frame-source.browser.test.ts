import { describe, expect, inject, it } from 'vitest';
import { newMainClip, newProject, type Media, type Project } from '../model/project';
import { shows } from '../render/test-pictures';
import { createFrameSource } from './frame-source';

const video: Media = {
  id: 'rgb', path: inject('redGreenBlueVideo'), name: 'rgb.webm', kind: 'video', duration: 3, width: 64, height: 48,
  rotation: 0, fps: 10, hasAudio: false, status: 'ready',
};
const clip = { ...newMainClip(video), id: 'c1', in: 0, out: 3 };
const project: Project = { ...newProject(), width: 64, height: 48, media: [video], main: [clip] };

describe('createFrameSource', () => {
  // A browser reports the seek done before the new frame is the element's picture; the clip's one
  // element, sought across its cuts again and again, must show the asked frame every time.
  it('hands out the frame at each asked time, on one element sought back and forth across cuts', async () => {
    const source = createFrameSource(project);
    const colours = ['red', 'green', 'blue'];
    const asked = Array.from({ length: 180 }, (_, i) => ({ time: (i % 3) + 0.05 + (i % 7) * 0.1, colour: colours[i % 3] }));
    const seen: string[] = [];
    try {
      for (const { time } of asked) {
        const picture = (await source.at(time))('c1', 'rgb');
        seen.push(picture ? shows(picture.el, 64, 48) : 'nothing');
      }
    } finally {
      source.close();
    }
    expect(seen).toEqual(asked.map((a) => a.colour));
  });
});
