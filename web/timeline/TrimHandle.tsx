import type { PointerEvent } from 'react';
import { Tooltip } from '../ui';
import type { Side } from './edits';

interface TrimHandleProps {
  side: Side;
  onPress: (e: PointerEvent) => void;
  /** What the block is: "title" or "clip". */
  word: string;
}

/** An 8 pixel strip at a block's edge that trims it. */
export function TrimHandle({ side, onPress, word }: TrimHandleProps) {
  const left = side === 'l';
  return (
    <Tooltip
      title={left ? 'Trim start' : 'Trim end'}
      body={`Drag to ${left ? 'cut off the beginning of' : 'shorten or lengthen'} this ${word}.`}
    >
      <div
        data-trim={side}
        className={`absolute inset-y-0 z-10 w-2 cursor-ew-resize hover:bg-white/60 ${left ? 'left-0 rounded-l' : 'right-0 rounded-r'}`}
        onPointerDown={onPress}
      />
    </Tooltip>
  );
}
