// One backdrop design painted small in the movie's shape, as a button that adds it.
import { useEffect, useRef } from 'react';
import { backdropKinds, backdropTextColour, paintBackdrop } from '../generate/backdrops';
import { Tooltip } from '../ui';
import { MakingBadge } from './making-badge';
import { thumbSize } from './backdrop-designs';

export interface BackdropThumbProps {
  kind: string;
  seed: number;
  /** The movie's width / height. */
  aspect: number;
  onClick: () => void;
  /** Text written over the design (a title card); none for a plain background. */
  label?: string;
  /** The design is being made into a clip. */
  making?: boolean;
}

/** The share of the thumbnail's width a title card's text may take. */
const labelWidth = 0.88;

export function BackdropThumb({ kind, seed, aspect, onClick, label, making = false }: BackdropThumbProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const { width, height } = thumbSize(aspect);

  useEffect(() => {
    const ctx = canvasRef.current?.getContext('2d');
    if (!ctx) return;
    paintBackdrop(ctx, width, height, kind, seed);
    if (!label) return;
    ctx.fillStyle = backdropTextColour(seed, kind);
    // A sixth of the height, narrowed to fit the width of a tall (vertical movie) thumbnail.
    const font = (size: number) => `800 ${size}px "Segoe UI"`;
    ctx.font = font(0.16 * height);
    const wide = ctx.measureText(label).width;
    if (wide > width * labelWidth) ctx.font = font((0.16 * height * width * labelWidth) / wide);
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(label, width / 2, height / 2);
  }, [kind, seed, width, height, label]);

  const name = backdropKinds.find((k) => k.id === kind)?.name ?? kind;
  return (
    <Tooltip
      title={`${name} #${seed}`}
      body={
        label
          ? 'Adds this title card to the end of the movie. Then type your own words.'
          : 'Adds this background to the end of the movie at full quality. It moves gently by default.'
      }
    >
      <button
        type="button"
        data-backdrop={`${kind}-${seed}`}
        disabled={making}
        aria-busy={making}
        onClick={onClick}
        className="relative overflow-hidden rounded-[6px] ring-1 ring-ink-600 enabled:hover:ring-2 enabled:hover:ring-accent disabled:cursor-progress"
      >
        <canvas ref={canvasRef} width={width} height={height} className="block h-auto w-full" />
        {making && <MakingBadge />}
      </button>
    </Tooltip>
  );
}
