// The clip panel's writers: one pair merging fields into the clip, one merging into its visual.
import type { ClipVisual, MainClip } from '../model/project';
import { withClip } from '../model/item-edits';
import { useFieldWriters, type FieldWriters } from './field-writers';

export interface ClipWriters {
  clip: FieldWriters<MainClip>;
  visual: FieldWriters<ClipVisual>;
}

export function useClipWriters(clipId: string): ClipWriters {
  const clip = useFieldWriters<MainClip>((change) => withClip(clipId, change));
  const visual = useFieldWriters<ClipVisual>((change) =>
    withClip(clipId, (c) => {
      const next = change(c.visual);
      return next === c.visual ? c : { ...c, visual: next };
    }),
  );
  return { clip, visual };
}

/** What every section of the clip panel is given. */
export interface ClipSectionProps {
  clip: MainClip;
  write: ClipWriters;
}
