// How the picture fills the frame, and its slow movement.
import type { FitMode, Motion } from '../model/catalogues';
import { NumberField, Section, Segmented, Slider, type SegmentedOption } from '../ui';
import type { ClipSectionProps } from './clip-field-writers';

const fitOptions: readonly SegmentedOption<FitMode>[] = [
  { id: 'blur', label: 'Blur fill', tip: 'Blur fill', body: 'Shows the whole picture and fills the empty sides with a soft blurred copy. Best for vertical phone video in a wide movie.' },
  { id: 'fit', label: 'Whole picture', tip: 'Whole picture', body: 'Shows everything, with plain bars where the shapes do not match.' },
  { id: 'fill', label: 'Fill frame', tip: 'Fill frame', body: 'Zooms in until the frame is full. The edges are cropped.' },
  { id: 'stretch', label: 'Stretch', tip: 'Stretch', body: 'Squeezes the picture to the frame. Distorts people: rarely what you want.' },
];

const motionOptions: readonly SegmentedOption<Motion>[] = [
  { id: 'none', label: 'Still', tip: 'No movement' },
  { id: 'zoom-in', label: 'Zoom in', tip: 'Slow zoom in', body: 'The classic documentary move: brings photos to life.' },
  { id: 'zoom-out', label: 'Zoom out', tip: 'Slow zoom out' },
  { id: 'pan-left', label: '← Pan', tip: 'Drift left' },
  { id: 'pan-right', label: 'Pan →', tip: 'Drift right' },
  { id: 'pan-up', label: '↑ Pan', tip: 'Drift up' },
  { id: 'pan-down', label: '↓ Pan', tip: 'Drift down' },
];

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
        min={1}
        max={4}
        step={0.01}
        reset={1}
        fmt={(zoom) => `${zoom.toFixed(2)}×`}
        onStart={write.visual.start}
        onChange={(zoom) => write.visual.live({ zoom })}
      />
      {visual.zoom > zoomedIn && (
        <>
          <Slider label="Move left / right" tip={panTip} value={visual.panX} min={-1} max={1} step={0.01} reset={0} onStart={write.visual.start} onChange={(panX) => write.visual.live({ panX })} />
          <Slider label="Move up / down" tip={panTip} value={visual.panY} min={-1} max={1} step={0.01} reset={0} onStart={write.visual.start} onChange={(panY) => write.visual.live({ panY })} />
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
          min={0.2}
          max={600}
          step={0.5}
          onChange={(length) => write.clip.commit({ in: 0, out: length })}
        />
      )}
    </Section>
  );
}
