import { useState } from 'react';
import { straightenClip } from '../media/straighten';
import { useEditorStore } from '../ui/use-store';
import { Button, Checkbox, Section, Slider } from '../ui';
import { turned } from '../model/clip-edits';
import type { ClipSectionProps } from './clip-field-writers';
import { formatDegrees } from './format';
import { visualFields, sliderRange } from '../model/record-fields';

export function OrientationSection({ clip, write, isVideo }: ClipSectionProps & { isVideo: boolean }) {
  const store = useEditorStore();
  const [measuring, setMeasuring] = useState(false);
  const { visual } = clip;
  const straighten = async () => {
    // The button rests while the frame is loaded and measured, so a second press cannot race it.
    setMeasuring(true);
    try {
      await straightenClip(clip.id, { store });
    } finally {
      setMeasuring(false);
    }
  };
  return (
    <Section title="Fix orientation">
      <div className="grid grid-cols-4 gap-1">
        <Button tip="Turn left" body="Rotates the picture a quarter turn anticlockwise. Use for footage recorded sideways." onClick={() => write.visual.commit({ rotate: turned(visual.rotate, -90) })}>
          ⟲ 90°
        </Button>
        <Button tip="Turn right" body="Rotates the picture a quarter turn clockwise." onClick={() => write.visual.commit({ rotate: turned(visual.rotate, 90) })}>
          ⟳ 90°
        </Button>
        <Button
          tip="Mirror"
          body="Flips left and right, e.g. to fix mirrored selfie video."
          kind={visual.flipH ? 'primary' : 'plain'}
          onClick={() => write.visual.commit({ flipH: !visual.flipH })}
        >
          ⇋
        </Button>
        <Button tip="Flip upside down" body="Flips top and bottom." kind={visual.flipV ? 'primary' : 'plain'} onClick={() => write.visual.commit({ flipV: !visual.flipV })}>
          ⇵
        </Button>
      </div>
      <Button
        tip="Auto-straighten"
        body="Finds the horizon and upright lines in this shot and levels a crooked camera for you. The picture is zoomed in just enough to hide the corners."
        kind="primary"
        className="w-full"
        disabled={measuring}
        onClick={() => void straighten()}
      >
        🪄 Auto-straighten
      </Button>
      <Slider
        label="Straighten"
        tip="Tilt the picture by any angle to level a crooked horizon."
        value={visual.straighten}
        {...sliderRange(visualFields.straighten)}
        step={0.1}
        fmt={formatDegrees}
        onStart={write.visual.start}
        onChange={(straighten) => write.visual.live({ straighten })}
      />
      {isVideo && (
        <Checkbox
          label="Steady shaky footage"
          tip="Smooths hand-held camera shake when the movie is exported. The preview stays unsteadied; exporting takes a little longer."
          checked={visual.stabilize}
          onChange={(stabilize) => write.visual.commit({ stabilize })}
        />
      )}
    </Section>
  );
}
