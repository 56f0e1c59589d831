// The settings of a selected item of the voice or music row: its row, volume, fades, looping, and
// the one press that fits it to the end of the pictures. Its time is edited on the timeline.
import { matchMovieLength } from '../model/match-movie-length';
import type { AudioItem, AudioTrack, Project } from '../model/project';
import { findMedia } from '../model/timeline';
import { Button, Checkbox, Section, Segmented, Slider, type SegmentedOption } from '../ui';
import { useEditorStore } from '../ui/use-store';
import { formatPercent, formatSeconds } from './format';
import { PanelHeader } from './panel-header';
import { withAudio } from '../model/item-edits';
import { useFieldWriters } from './field-writers';
import { soundFields, sliderRange } from '../model/record-fields';

export interface SoundPanelProps {
  sound: AudioItem;
  project: Project;
}

const rows: readonly SegmentedOption<AudioTrack>[] = [
  {
    id: 'music',
    label: 'Music',
    tip: 'Background music',
    body: 'Gets quieter automatically while people speak (if that option is on in the project).',
  },
  { id: 'voice', label: 'Voice / sound', tip: 'Voice or sound effect', body: 'Always stays in front of the music.' },
];

export function SoundPanel({ sound, project }: SoundPanelProps) {
  const store = useEditorStore();
  const write = useFieldWriters<AudioItem>((merge) => withAudio(sound.id, merge));
  const media = findMedia(project, sound.mediaId);

  return (
    <>
      <PanelHeader name={media?.name ?? 'Sound'} />
      <Section title="Sound">
        <Segmented value={sound.track} options={rows} onChange={(track) => write.commit({ track })} />
        <Slider
          label="Volume"
          tip="Loudness. Background music usually sits well at 40 to 70%."
          value={sound.volume}
          {...sliderRange(soundFields[sound.track].volume)}
          step={0.01}
          fmt={formatPercent}
          onStart={write.start}
          onChange={(volume) => write.live({ volume })}
        />
        <Slider
          label="Fade in"
          tip="Sound rises gently at the start."
          value={sound.fadeIn}
          {...sliderRange(soundFields[sound.track].fadeIn)}
          step={0.1}
          fmt={formatSeconds}
          onStart={write.start}
          onChange={(fadeIn) => write.live({ fadeIn })}
        />
        <Slider
          label="Fade out"
          tip="Sound falls away at the end, so the music does not stop abruptly."
          value={sound.fadeOut}
          {...sliderRange(soundFields[sound.track].fadeOut)}
          step={0.1}
          fmt={formatSeconds}
          onStart={write.start}
          onChange={(fadeOut) => write.live({ fadeOut })}
        />
        <Checkbox
          label="Repeat to fill"
          tip="Loops the sound when you stretch the clip longer than the recording."
          checked={sound.loop}
          onChange={(loop) => write.commit({ loop })}
        />
        <Button
          tip="Match movie length"
          body="Stretches or trims this music to end exactly when the pictures end, with a fade out."
          className="w-full"
          onClick={() => store.commit((p) => matchMovieLength(p, sound.id))}
        >
          Match movie length
        </Button>
      </Section>
    </>
  );
}
