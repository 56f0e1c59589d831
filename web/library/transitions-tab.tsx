// Transitions: one in front of the selected clip, or set or cleared for the whole movie at once.
import { transitions, type TransitionKind } from '../model/catalogues';
import { toast } from '../model/toasts';
import { crossFadeAll, removeAllTransitions } from '../model/whole-movie-transitions';
import { setTransition } from '../model/set-transition';
import { Button, Tooltip } from '../ui';
import { useEditorStore, useStore } from '../ui/use-store';
import { selectedMainIndex, transitionClick } from './transition-click';

export function TransitionsTab() {
  const store = useEditorStore();
  const project = useStore((s) => s.project);
  const selection = useStore((s) => s.selection);
  const index = selectedMainIndex(project, selection);
  const current = index > 0 ? project.main[index].transition?.kind : undefined;

  const choose = (kind: TransitionKind) => {
    const { project: now, selection: chosen } = store.getState();
    const click = transitionClick(now, chosen);
    if ('clipId' in click) setTransition(click.clipId, kind, { store });
    else toast(click.notice, 'info');
  };

  return (
    <div className="flex flex-col gap-3 p-3">
      <p className="text-[12px] text-slate-300">
        {index > 0
          ? 'Click a transition to put it in front of the selected clip.'
          : 'Select a clip on the timeline, then click a transition. It is placed between that clip and the one before it.'}
      </p>
      <div className="grid grid-cols-2 gap-2">
        {transitions.map((t) => (
          <Tooltip key={t.id} title={t.name} body={t.tip}>
            <button
              type="button"
              data-transition={t.id}
              aria-pressed={t.id === current}
              onClick={() => choose(t.id)}
              className={`rounded-[6px] px-2.5 py-2 text-[12px] ${
                t.id === current ? 'bg-accent font-semibold text-ink-950' : 'bg-ink-700 text-slate-100 hover:bg-ink-600'
              }`}
            >
              {t.name}
            </button>
          </Tooltip>
        ))}
      </div>
      <Button
        className="w-full"
        tip="Cross-fade everything"
        body="Puts a one-second cross-fade between all clips in the movie."
        onClick={() => store.commit(crossFadeAll)}
      >
        Cross-fade between all clips
      </Button>
      <Button kind="ghost" className="w-full" tip="Remove all transitions" body="Back to straight cuts everywhere." onClick={() => store.commit(removeAllTransitions)}>
        Remove all transitions
      </Button>
    </div>
  );
}
