// Quick Movie: one of twelve styles turns the clips on the timeline into a finished movie, with
// an opening title and, if wanted, music in the style's mood.
import { useState } from 'react';
import { quickMovieStyles, type QuickMovieStyle } from '../generate/quick-movie';
import { applyStyle } from '../generated-media/apply-style';
import { Button, Checkbox, Tooltip } from '../ui';
import { useEditorStore } from '../ui/use-store';

function StyleButton({ style, chosen, onChoose }: { style: QuickMovieStyle; chosen: boolean; onChoose: () => void }) {
  return (
    <Tooltip title={style.name} body={style.tip}>
      <button
        type="button"
        aria-pressed={chosen}
        onClick={onChoose}
        className={`flex flex-col items-center rounded-lg px-3 py-2 text-center ${
          chosen ? 'bg-accent text-ink-950' : 'bg-ink-700 text-slate-100 hover:bg-ink-600'
        }`}
      >
        <span className="text-[24px] leading-tight">{style.emoji}</span>
        <span className="text-[12px] font-semibold">{style.name}</span>
      </button>
    </Tooltip>
  );
}

export function QuickMovieTab() {
  const store = useEditorStore();
  const [style, setStyle] = useState<QuickMovieStyle | null>(null);
  const [title, setTitle] = useState('');
  const [withMusic, setWithMusic] = useState(true);
  const [busy, setBusy] = useState(false);

  const choose = (next: QuickMovieStyle) => {
    setStyle(next);
    // Only an empty field takes the movie's name: a title the user typed is theirs.
    if (title === '') setTitle(store.getState().project.name);
  };

  const make = async (chosen: QuickMovieStyle) => {
    setBusy(true);
    try {
      await applyStyle(store, chosen, title, withMusic);
    } catch {
      // applyStyle has told the user what went wrong.
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="flex flex-col gap-3 p-3">
      <p className="text-[12px] text-slate-300">
        Put your photos and videos on the timeline, then choose a style. Tesselon adds transitions, photo movement, a colour look,
        opening and closing titles and matching music. You can still change anything afterwards.
      </p>
      <div className="grid grid-cols-2 gap-2">
        {quickMovieStyles.map((s) => (
          <StyleButton key={s.id} style={s} chosen={style?.id === s.id} onChoose={() => choose(s)} />
        ))}
      </div>
      {style && (
        <div className="flex flex-col gap-2 rounded-lg border border-ink-600 bg-ink-900 p-3">
          <Tooltip title="Opening title" body="Shown at the start of the movie. Leave empty for no title.">
            <input
              type="text"
              value={title}
              placeholder="Opening title (optional)"
              onChange={(event) => setTitle(event.target.value)}
              className="w-full rounded-[6px] border border-ink-600 bg-ink-800 px-2 py-1 text-[13px] text-slate-100"
            />
          </Tooltip>
          <Checkbox
            label="Add matching music"
            tip="Composes music in the style's mood to fit the movie and puts it on the Music track."
            checked={withMusic}
            onChange={setWithMusic}
          />
          <Button
            kind="primary"
            className="w-full py-2"
            tip={`Make my "${style.name}" movie`}
            body="Applies the style to every clip. Undo (Ctrl+Z) brings back what you had."
            disabled={busy}
            onClick={() => void make(style)}
          >
            {busy ? 'Working…' : `✨ Make my ${style.name} movie`}
          </Button>
        </div>
      )}
    </div>
  );
}
