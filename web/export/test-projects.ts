// Small projects for the export graph's tests and benchmark.
import { newMainClip, newProject, newTextItem, type MainClip, type Media, type Project, type TextStyle } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import type { ExportGraphRequest } from './export-graph';
import { findPreset, type ExportSettings } from './presets';

export function media(id: string, kind: Media['kind'], patch: Partial<Media> = {}): Media {
  return { ...fakeMedia(kind, 0, id), path: `/media/${id}`, ...patch };
}

export function clip(source: Media, patch: Partial<MainClip> = {}): MainClip {
  return { ...newMainClip(source), id: `m${source.id}`, ...patch };
}

export function fade(duration: number): MainClip['transition'] {
  return { kind: 'fade', duration };
}

export function title(id: string, start: number, duration: number, anim: TextStyle['anim'] = 'fade') {
  return { ...newTextItem(start, id, { anim }, duration), id };
}

export function movie(patch: Partial<Project> = {}): Project {
  return { ...newProject(), width: 1920, height: 1080, ...patch };
}

export function settings(presetId: string, patch: Partial<ExportSettings> = {}): ExportSettings {
  return { ...findPreset(presetId)!, ...patch };
}

export function request(project: Project, patch: Partial<ExportGraphRequest> = {}): ExportGraphRequest {
  return {
    project,
    settings: settings('yt-1080'),
    encoders: ['libx264', 'libx265', 'libsvtav1', 'libvpx-vp9', 'libmp3lame', 'libopus'],
    out: '/out/My movie.mp4',
    graphPath: '/work/graph_1.txt',
    textPngs: Object.fromEntries((Array.isArray(project.texts) ? project.texts : []).map((t) => [t.id, `/work/text_1_${t.id}.png`])),
    ...patch,
  };
}
