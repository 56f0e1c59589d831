// The row under the picture: current time, go to start, frame steps, play, go to end, split and
// the movie's length.
import { formatTime, movieLength } from '../model/timeline';
import { useCommands, useEditorStore, useStore } from '../ui/use-store';
import { Button, useCompact } from '../ui';
import { seekTo, togglePlay } from './playhead';

export function TransportBar() {
  const time = useStore((s) => s.time);
  const playing = useStore((s) => s.playing);
  const project = useStore((s) => s.project);
  const compact = useCompact();
  const store = useEditorStore();
  const { splitAtPlayhead } = useCommands();
  const length = movieLength(project);
  const frame = 1 / project.fps;
  const clockClass = `font-mono ${compact ? 'w-[80px] text-[11px]' : 'w-[112px] text-[13px]'}`;
  return (
    <div className="flex items-center justify-center gap-2 border-t border-ink-700 bg-ink-900 px-2 py-1.5">
      <span className={`${clockClass} text-accent-soft`} data-testid="current-time">
        {formatTime(time, { withFrames: true, fps: project.fps })}
      </span>
      <Button kind="ghost" tip="Go to start" keys="Home" onClick={() => seekTo(0, store)}>
        ⏮
      </Button>
      {!compact && (
        <Button kind="ghost" tip="Back one frame" body="Step backwards a single frame for precise cuts." keys="←" onClick={() => seekTo(time - frame, store)}>
          ◀
        </Button>
      )}
      <Button
        kind="primary"
        className="w-16"
        tip={playing ? 'Pause' : 'Play'}
        body="Watch your movie from the playhead."
        keys="Space"
        onClick={() => togglePlay(store)}
      >
        {playing ? '❚❚' : '▶'}
      </Button>
      {!compact && (
        <Button kind="ghost" tip="Forward one frame" keys="→" onClick={() => seekTo(time + frame, store)}>
          ▶
        </Button>
      )}
      <Button kind="ghost" tip="Go to end" keys="End" onClick={() => seekTo(length, store)}>
        ⏭
      </Button>
      <Button
        tip="Split"
        body="Cuts the clip under the playhead into two pieces, so you can remove or move a part."
        keys="S"
        onClick={splitAtPlayhead}
      >
        {compact ? '✂' : '✂ Split'}
      </Button>
      <span className={`${clockClass} text-right text-slate-400`} data-testid="movie-length">
        {formatTime(length, { withFrames: true, fps: project.fps })}
      </span>
    </div>
  );
}
