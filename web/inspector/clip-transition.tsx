// The change from the previous clip into this one. Setting or clearing the kind goes through
// setTransition, like the library's transition tiles.
import { transitions } from '../model/catalogues';
import { useEditorStore } from '../ui/use-store';
import { Button, Section, Slider, Tooltip } from '../ui';
import { withTransitionOnAll } from '../model/clip-edits';
import type { ClipSectionProps } from './clip-field-writers';
import { formatSeconds } from './format';
import { setTransition } from '../model/set-transition';
import { transitionFields, sliderRange, valueOr } from '../model/record-fields';

export function TransitionSection({ clip, write }: ClipSectionProps) {
  const store = useEditorStore();
  const { transition } = clip;
  const remove = (
    <Tooltip title="Remove" body="Changes this clip back to a straight cut.">
      <button type="button" className="text-[11px] text-red-300 hover:underline" onClick={() => setTransition(clip.id, null, { store })}>
        Remove
      </button>
    </Tooltip>
  );
  return (
    <Section title="Transition from previous clip" right={transition ? remove : undefined}>
      <Tooltip title="Transition" body="How the previous clip changes into this one. 'Straight cut' is an instant change.">
        <select
          aria-label="Transition"
          className="w-full rounded border border-ink-600 bg-ink-900 px-2 py-1 text-[13px] text-slate-100"
          value={transition?.kind ?? ''}
          onChange={(event) => setTransition(clip.id, event.target.value ? valueOr(transitionFields.kind, event.target.value) : null, { store })}
        >
          <option value="">Straight cut</option>
          {transitions.map((t) => (
            <option key={t.id} value={t.id}>
              {t.name}
            </option>
          ))}
        </select>
      </Tooltip>
      {transition && (
        <Slider
          label="Length"
          tip="How long the change takes. Around one second feels natural."
          value={transition.duration}
          {...sliderRange(transitionFields.duration)}
          step={0.1}
          fmt={formatSeconds}
          onStart={write.clip.start}
          onChange={(duration) => write.clip.live({ transition: { ...transition, duration } })}
        />
      )}
      <Button
        tip="Use on every clip"
        body="Applies this transition (or straight cut) between all clips in the movie."
        className="w-full"
        onClick={() => store.commit(withTransitionOnAll(clip.id))}
      >
        Use between all clips
      </Button>
    </Section>
  );
}
