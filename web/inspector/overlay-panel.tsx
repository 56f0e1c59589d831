// The settings of a selected picture-in-picture item: its size, place, see-through strength, fade
// and, for a video with sound, its volume. Its time is edited on the timeline.
import type { OverlayItem, Project } from '../model/project';
import { findMedia } from '../model/timeline';
import { Button, Section, Slider } from '../ui';
import { formatPercent, formatSeconds } from './format';
import { PanelHeader } from './panel-header';
import { withOverlay } from '../model/item-edits';
import { useFieldWriters } from './field-writers';
import { overlayFields, sliderRange } from '../model/record-fields';

export interface OverlayPanelProps {
  overlay: OverlayItem;
  project: Project;
}

/** The place buttons: the four corners and the centre, as the item's centre in the frame. */
const places = [
  { face: '↖', x: 0.2, y: 0.22 },
  { face: '↗', x: 0.8, y: 0.22 },
  { face: '•', x: 0.5, y: 0.5 },
  { face: '↙', x: 0.2, y: 0.78 },
  { face: '↘', x: 0.8, y: 0.78 },
] as const;

export function OverlayPanel({ overlay, project }: OverlayPanelProps) {
  const write = useFieldWriters<OverlayItem>((merge) => withOverlay(overlay.id, merge));
  const media = findMedia(project, overlay.mediaId);

  return (
    <>
      <PanelHeader name={media?.name ?? 'Overlay'} />
      <Section title="Picture-in-picture">
        <Slider
          label="Size"
          tip="Width of the small picture relative to the frame. 100% covers everything."
          value={overlay.w}
          {...sliderRange(overlayFields.w)}
          step={0.01}
          fmt={formatPercent}
          onStart={write.start}
          onChange={(w) => write.live({ w })}
        />
        <div className="flex gap-1">
          {places.map(({ face, x, y }) => (
            <Button
              key={face}
              tip="Move here"
              body="Places the picture in this corner or the centre. You can also drag it on the preview."
              className="flex-1"
              onClick={() => write.commit({ x, y })}
            >
              {face}
            </Button>
          ))}
        </div>
        <Slider
          label="See-through"
          tip="Lower values let the main picture show through: good for watermarks and logos."
          value={overlay.opacity}
          {...sliderRange(overlayFields.opacity)}
          step={0.01}
          fmt={formatPercent}
          onStart={write.start}
          onChange={(opacity) => write.live({ opacity })}
        />
        <Slider
          label="Fade in / out"
          tip="How gently it appears and disappears."
          value={overlay.fade}
          {...sliderRange(overlayFields.fade)}
          step={0.1}
          fmt={formatSeconds}
          onStart={write.start}
          onChange={(fade) => write.live({ fade })}
        />
        {media?.kind === 'video' && media.hasAudio && (
          <Slider
            label="Volume"
            tip="Sound of the small video. Zero is silent."
            value={overlay.volume}
            {...sliderRange(overlayFields.volume)}
            step={0.01}
            fmt={formatPercent}
            onStart={write.start}
            onChange={(volume) => write.live({ volume })}
          />
        )}
      </Section>
    </>
  );
}
