// Backdrops: endless generated backgrounds, title cards and animated colour, shown small from
// numbered seeds in the movie's shape; a click adds one to the end of the movie.
import { useState } from 'react';
import { backdropKinds } from '../generate/backdrops';
import { Button, Tooltip } from '../ui';
import { useEditorStore, useStore } from '../ui/use-store';
import { BackdropThumb } from './backdrop-thumb';
import { backdropDesigns, designsPerSet, surpriseSeed, type BackdropMode } from './backdrop-designs';
import { FlowSwatch } from './flow-swatch';
import { backdropKey, colourFlowKey, makeBackdrop, useBeingMade } from './generated-runs';

const modes: readonly { id: BackdropMode; text: string; body: string }[] = [
  { id: 'plain', text: 'Backgrounds', body: 'Still designs that move gently, for behind titles or between scenes.' },
  { id: 'cards', text: 'Title cards', body: 'A background with a title already on it.' },
  { id: 'flow', text: 'Animated', body: 'Slowly flowing colour, rendered as real video.' },
];

const cardTitle = 'Your Title';

function KindChips({ filter, onFilter }: { filter: string; onFilter: (filter: string) => void }) {
  const chips = [{ id: 'all', name: 'All' }, ...backdropKinds];
  return (
    <div className="flex flex-wrap gap-1">
      {chips.map((chip) => (
        <button
          key={chip.id}
          type="button"
          aria-pressed={chip.id === filter}
          onClick={() => onFilter(chip.id)}
          className={`rounded-full px-2 py-0.5 text-[11px] ${
            chip.id === filter ? 'bg-second font-semibold text-ink-950' : 'bg-ink-700 text-slate-300 hover:bg-ink-600'
          }`}
        >
          {chip.name}
        </button>
      ))}
    </div>
  );
}

export function BackdropsTab() {
  const store = useEditorStore();
  const width = useStore((s) => s.project.width);
  const height = useStore((s) => s.project.height);
  const fps = useStore((s) => s.project.fps);
  const movie = { width, height, fps };
  const [mode, setMode] = useState<BackdropMode>('plain');
  const [filter, setFilter] = useState('all');
  const [firstSeed, setFirstSeed] = useState(1);
  const [count, setCount] = useState(designsPerSet);
  const making = useBeingMade();
  const aspect = width / height;
  const designs = backdropDesigns(mode === 'flow' ? 'all' : filter, firstSeed, count);

  return (
    <div className="flex flex-col gap-3 p-3">
      <div className="grid grid-cols-3 gap-1">
        {modes.map((m) => (
          <Tooltip key={m.id} title={m.text} body={m.body}>
            <button
              type="button"
              aria-pressed={m.id === mode}
              onClick={() => setMode(m.id)}
              className={`rounded-[6px] px-1.5 py-2 text-[12px] ${
                m.id === mode ? 'bg-accent font-semibold text-ink-950' : 'bg-ink-700 text-slate-200 hover:bg-ink-600'
              }`}
            >
              {m.text}
            </button>
          </Tooltip>
        ))}
      </div>
      {mode !== 'flow' && <KindChips filter={filter} onFilter={setFilter} />}
      <div className="grid grid-cols-2 gap-2">
        {mode === 'flow'
          ? designs.map((d) => <FlowSwatch key={d.seed} seed={d.seed} movie={movie} making={making.get(colourFlowKey(d.seed))} />)
          : designs.map((d) => (
              <BackdropThumb
                key={`${d.kind}-${d.seed}`}
                kind={d.kind}
                seed={d.seed}
                aspect={aspect}
                label={mode === 'cards' ? cardTitle : undefined}
                making={making.has(backdropKey(d.kind, d.seed, mode === 'cards' ? cardTitle : undefined))}
                onClick={() => void makeBackdrop(store, d.kind, d.seed, mode === 'cards' ? cardTitle : undefined)}
              />
            ))}
      </div>
      <div className="grid grid-cols-2 gap-2">
        <Button tip="More designs" body="Shows the next set. There is no end: every number makes a new design." onClick={() => setCount((c) => c + designsPerSet)}>
          More ↓
        </Button>
        <Button
          tip="Surprise me"
          body="Jumps to a random set of designs."
          onClick={() => {
            setFirstSeed(surpriseSeed());
            setCount(designsPerSet);
          }}
        >
          🎲 Surprise me
        </Button>
      </div>
    </div>
  );
}
