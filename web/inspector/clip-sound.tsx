// A video clip's playback speed and its own sound.
import { Checkbox, Section, Segmented, Slider, type SegmentedOption } from '../ui';
import type { ClipSectionProps } from './clip-field-writers';
import { formatPercent, formatSeconds } from './format';
import { clipFields, sliderRange } from '../model/record-fields';

const speeds = [0.25, 0.5, 1, 1.5, 2, 4, 8] as const;

const speedOptions: readonly SegmentedOption<number>[] = speeds.map((speed) =>
  speed === 1
    ? { id: speed, label: 'Normal', tip: 'Normal speed' }
    : { id: speed, label: `${speed}×`, tip: speed < 1 ? 'Slow motion' : 'Fast forward', body: 'Sound keeps its pitch.' },
);

export function SpeedSection({ clip, write }: ClipSectionProps) {
  // In and out points stay: the clip's timeline length follows the speed.
  return (
    <Section title="Speed">
      <Segmented value={clip.speed} options={speedOptions} onChange={(speed) => write.clip.commit({ speed })} />
    </Section>
  );
}

export function ClipSoundSection({ clip, write }: ClipSectionProps) {
  const { clip: fields } = write;
  return (
    <Section title="Sound of this clip">
      <Checkbox label="Mute" tip="Silences this clip's own sound, e.g. wind noise under music." checked={clip.mute} onChange={(mute) => fields.commit({ mute })} />
      <Slider
        label="Volume"
        tip="Loudness of this clip. Above 100% boosts quiet recordings."
        value={clip.volume}
        {...sliderRange(clipFields.volume)}
        step={0.01}
        fmt={formatPercent}
        onStart={fields.start}
        onChange={(volume) => fields.live({ volume })}
      />
      <Slider label="Fade in" tip="Sound rises gently at the start." value={clip.fadeIn} {...sliderRange(clipFields.fadeIn)} step={0.1} fmt={formatSeconds} onStart={fields.start} onChange={(fadeIn) => fields.live({ fadeIn })} />
      <Slider label="Fade out" tip="Sound falls away at the end." value={clip.fadeOut} {...sliderRange(clipFields.fadeOut)} step={0.1} fmt={formatSeconds} onStart={fields.start} onChange={(fadeOut) => fields.live({ fadeOut })} />
    </Section>
  );
}
