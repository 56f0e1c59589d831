// How the picture fills the frame, and its slow movement.
import { fits, motionMoves } from '../model/catalogues';
import { catalogueOptions, NumberField, Section, Segmented, Slider } from '../ui';
import type { ClipSectionProps } from './clip-field-writers';
import { photoLength, visualFields, sliderRange } from '../model/record-fields';

const fitOptions = catalogueOptions(fits);
const motionOptions = catalogueOptions(motionMoves);

/** The pan sliders show once the zoom is past this; their values stay when they hide. */
const zoomedIn = 1.001;

export function FitSection({ clip, write }: ClipSectionProps) {
  const { visual } = clip;
  const panTip = 'Chooses which part of the zoomed picture is shown.';
  return (
    <Section title="Fit to the frame">
      <Segmented value={visual.fit} options={fitOptions} onChange={(fit) => write.visual.commit({ fit })} />
      <Slider
        label="Zoom in"
        tip="Crop closer to the subject."
        value={visual.zoom}
        {...sliderRange(visualFields.zoom)}
        step={0.01}
        fmt={(zoom) => `${zoom.toFixed(2)}×`}
        onStart={write.visual.start}
        onChange={(zoom) => write.visual.live({ zoom })}
      />
      {visual.zoom > zoomedIn && (
        <>
          <Slider label="Move left / right" tip={panTip} value={visual.panX} {...sliderRange(visualFields.panX)} step={0.01} onStart={write.visual.start} onChange={(panX) => write.visual.live({ panX })} />
          <Slider label="Move up / down" tip={panTip} value={visual.panY} {...sliderRange(visualFields.panY)} step={0.01} onStart={write.visual.start} onChange={(panY) => write.visual.live({ panY })} />
        </>
      )}
    </Section>
  );
}

export function MovementSection({ clip, write, isVideo }: ClipSectionProps & { isVideo: boolean }) {
  return (
    <Section title="Movement">
      <Segmented value={clip.visual.motion} options={motionOptions} onChange={(motion) => write.visual.commit({ motion })} />
      {!isVideo && (
        <NumberField
          label="Show photo for (seconds)"
          tip="How long this photo stays on screen."
          value={clip.out - clip.in}
          min={photoLength.min}
          max={photoLength.max}
          step={0.5}
          onChange={(length) => write.clip.commit({ in: 0, out: length })}
        />
      )}
    </Section>
  );
}
