// The settings of the movie as a whole, shown when nothing is selected: its name, picture size and
// shape, frame rate, background colour, and the two switches the export applies to the sound mix.
import type { Project } from '../model/project';
import { Checkbox, ColourField, NumberField, Section, Segmented, Tooltip, type SegmentedOption } from '../ui';
import { customSide, largestSide, sizeList, sizeOfOption, smallestSide } from './movie-size';
import { useTypingVisit } from './typing-visit';
import { useFieldWriters } from './field-writers';

export interface MoviePanelProps {
  project: Project;
}

const frameRates: readonly SegmentedOption<number>[] = [
  { id: 24, label: '24', tip: '24 fps', body: 'The cinema look.' },
  { id: 25, label: '25', tip: '25 fps', body: 'European TV standard.' },
  { id: 30, label: '30', tip: '30 fps', body: 'Standard for online video. A safe choice.' },
  { id: 50, label: '50', tip: '50 fps', body: 'Smooth motion, European standard.' },
  { id: 60, label: '60', tip: '60 fps', body: 'Very smooth: sports and gaming. Bigger files.' },
];

const fieldClass = 'w-full rounded-md border border-ink-600 bg-ink-900 px-2 py-1.5 text-[13px] text-slate-100';

export function MoviePanel({ project }: MoviePanelProps) {
  const write = useFieldWriters<Project>((change) => change);
  const typing = useTypingVisit();
  const sizes = sizeList(project.width, project.height);

  const chooseSize = (value: string) => {
    const size = sizeOfOption(value);
    if (size) write.commit(size);
  };

  return (
    <>
      <div className="border-b border-ink-700 px-3 py-2.5 text-xs text-slate-300">
        <div className="text-[13px] font-semibold text-slate-100">Nothing selected</div>
        Click a clip on the timeline to rotate, straighten, colour or trim it. These are the settings for the whole movie.
      </div>

      <Section title="Movie">
        <Tooltip title="Movie name" body="Used for the file name and the title stored inside the video.">
          <input
            type="text"
            aria-label="Movie name"
            className={fieldClass}
            value={project.name}
            onFocus={typing.begin}
            onBlur={typing.begin}
            onChange={(event) => {
              const name = event.target.value;
              typing.write((p) => (p.name === name ? p : { ...p, name }));
            }}
          />
        </Tooltip>
        <Tooltip
          title="Picture size and shape"
          body="The shape you edit in. You can still export other shapes later (for example a vertical Short from a wide movie): Tesselon reframes automatically."
        >
          <select aria-label="Picture size and shape" className={fieldClass} value={sizes.selected} onChange={(event) => chooseSize(event.target.value)}>
            {sizes.options.map((option) => (
              <option key={option.value} value={option.value}>
                {option.text}
              </option>
            ))}
          </select>
        </Tooltip>
        <div className="grid grid-cols-2 gap-2">
          <NumberField
            label="Width"
            tip="Custom width in pixels (even number)."
            value={project.width}
            min={smallestSide}
            max={largestSide}
            step={2}
            onChange={(width) => write.commit({ width: customSide(width) })}
          />
          <NumberField
            label="Height"
            tip="Custom height in pixels (even number)."
            value={project.height}
            min={smallestSide}
            max={largestSide}
            step={2}
            onChange={(height) => write.commit({ height: customSide(height) })}
          />
        </div>
        <div className="text-xs text-slate-300">Frames per second</div>
        <Segmented value={project.fps} options={frameRates} onChange={(fps) => write.commit({ fps })} />
        <ColourField
          label="Background colour"
          tip="Shown wherever no picture covers the frame."
          value={project.background}
          onStart={write.start}
          onChange={(background) => write.live({ background })}
        />
      </Section>

      <Section title="Sound">
        <Checkbox
          label="Lower music under voices"
          tip="Automatically turns the music down whenever a video clip or voice track has sound, and back up afterwards (called 'ducking')."
          checked={project.duckMusic}
          onChange={(duckMusic) => write.commit({ duckMusic })}
        />
        <Checkbox
          label="Even out loudness for streaming"
          tip="Sets the overall loudness to the level YouTube and other sites use (−14 LUFS), so your video is neither too quiet nor turned down by the site."
          checked={project.normalize}
          onChange={(normalize) => write.commit({ normalize })}
        />
      </Section>
    </>
  );
}
