// One colour flow as a swatch that adds it: the clip's middle frame, painted small by the same
// rules FFmpeg renders the clip with, so the swatch shows what the clip will look like.
import { useEffect, useRef } from 'react';
import type { Project } from '../model/project';
import { flowPicture, flowSwatchFrame } from '../generate/flow';
import { Tooltip } from '../ui';
import { useEditorStore } from '../ui/use-store';
import { thumbSize } from './backdrop-designs';
import { makeColourFlow } from './generated-runs';
import { MakingBadge } from './making-badge';

export interface FlowSwatchProps {
  seed: number;
  movie: Pick<Project, 'width' | 'height' | 'fps'>;
  /** Absent when the clip is not being made; else how far it has come (0..1), null while not known. */
  making?: number | null;
}

export function FlowSwatch({ seed, movie, making }: FlowSwatchProps) {
  const store = useEditorStore();
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const { width, height } = thumbSize(movie.width / movie.height);
  const busy = making !== undefined;

  useEffect(() => {
    const ctx = canvasRef.current?.getContext('2d');
    if (!ctx) return;
    const pixels = flowPicture(seed, movie.width, movie.height, flowSwatchFrame(movie.fps), width, height);
    ctx.putImageData(new ImageData(pixels, width, height), 0, 0);
  }, [seed, movie.width, movie.height, movie.fps, width, height]);

  return (
    <Tooltip title={`Colour flow #${seed}`} body="Adds 12 seconds of slowly moving colour as a real video clip at your movie's full size.">
      <button
        type="button"
        data-flow={seed}
        disabled={busy}
        aria-busy={busy}
        onClick={() => void makeColourFlow(store, seed)}
        className="relative overflow-hidden rounded-[6px] ring-1 ring-ink-600 enabled:hover:ring-2 enabled:hover:ring-accent disabled:cursor-progress"
      >
        <canvas ref={canvasRef} width={width} height={height} className="block h-auto w-full" />
        {busy ? (
          <MakingBadge progress={making} />
        ) : (
          <span className="absolute right-1 top-1 rounded bg-black/60 px-1 text-[10px] text-white">▶ moving</span>
        )}
      </button>
    </Tooltip>
  );
}
