// The colour look of the clip and its three colour sliders.
import { looks } from '../model/catalogues';
import { useEditorStore } from '../ui/use-store';
import { Button, Section, Slider, Tooltip } from '../ui';
import { withLookOnAll } from '../model/clip-edits';
import type { ClipSectionProps } from './clip-field-writers';
import { visualFields, sliderRange } from '../model/record-fields';

export function LookSection({ clip, write }: ClipSectionProps) {
  const store = useEditorStore();
  const { visual } = clip;
  const applyToAll = (
    <Tooltip title="Apply to all clips" body="Gives every clip this look and these brightness, contrast and colour-strength values.">
      <button type="button" className="text-[11px] text-accent hover:underline" onClick={() => store.commit(withLookOnAll(clip.id))}>
        Apply to all clips
      </button>
    </Tooltip>
  );
  return (
    <Section title="Colour look" right={applyToAll}>
      <div className="grid grid-cols-3 gap-1">
        {looks.map((look) => (
          <Button
            key={look.id}
            tip={look.name}
            body={look.tip}
            kind={visual.look === look.id ? 'primary' : 'plain'}
            className="px-1 text-xs"
            onClick={() => write.visual.commit({ look: look.id })}
          >
            {look.name}
          </Button>
        ))}
      </div>
      <Slider
        label="Brightness"
        tip="Lighten a dark shot or tone down a bright one."
        value={visual.brightness}
        {...sliderRange(visualFields.brightness)}
        step={0.01}
        onStart={write.visual.start}
        onChange={(brightness) => write.visual.live({ brightness })}
      />
      <Slider
        label="Contrast"
        tip="Difference between light and dark. Higher is punchier."
        value={visual.contrast}
        {...sliderRange(visualFields.contrast)}
        step={0.01}
        onStart={write.visual.start}
        onChange={(contrast) => write.visual.live({ contrast })}
      />
      <Slider
        label="Colour strength"
        tip="How vivid the colours are. All the way down is black and white."
        value={visual.saturation}
        {...sliderRange(visualFields.saturation)}
        step={0.01}
        onStart={write.visual.start}
        onChange={(saturation) => write.visual.live({ saturation })}
      />
    </Section>
  );
}
