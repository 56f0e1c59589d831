// The picture above the timeline: the canvas the playback engine draws into, placing the selected
// title or overlay by dragging on it, and the transport bar.
import { useEffect, useRef, type PointerEvent } from 'react';
import { beginLiveEdit, type LiveEdit } from '../model/live-edit';
import { projectFields, valueOr } from '../model/record-fields';
import { useEditorStore, useStore } from '../ui/use-store';
import { useCompact } from '../ui';
import type { PreviewEngine } from './engine';
import { startPanelEngine } from './panel-engines';
import { placePoint, withPlacedItem } from './place';
import { TransportBar } from './TransportBar';

export function PreviewPanel() {
  const time = useStore((s) => s.time);
  const selection = useStore((s) => s.selection);
  const width = useStore((s) => s.project.width);
  const height = useStore((s) => s.project.height);
  // Only a colour reaches the style: any other text there could be a url() the web view fetches.
  const background = useStore((s) => valueOr(projectFields.background, s.project.background));
  const compact = useCompact();
  const store = useEditorStore();
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const placing = useRef<LiveEdit | null>(null);
  const engine = useRef<PreviewEngine | null>(null);

  // The panel's own engine, made from its store and stopped with the panel.
  useEffect(() => {
    const running = startPanelEngine(store, canvasRef.current!);
    engine.current = running.engine;
    return () => {
      running.stop();
      engine.current = null;
    };
  }, [store]);

  useEffect(() => engine.current?.markDirty(), [selection, time]);

  const movable = selection?.kind === 'text' || selection?.kind === 'overlay';

  const place = (e: PointerEvent<HTMLCanvasElement>) => {
    const { x, y } = placePoint(e.clientX, e.clientY, e.currentTarget.getBoundingClientRect());
    placing.current?.apply((project) => withPlacedItem(project, store.getState().selection, x, y));
  };
  const endPlacing = () => {
    placing.current?.finish();
    placing.current = null;
  };

  return (
    <div className="flex h-full flex-col bg-stage">
      <div className={`relative min-h-0 flex-1 ${compact ? 'p-1.5' : 'p-3'}`}>
        <div className="flex h-full w-full items-center justify-center [container-type:size]">
          <canvas
            ref={canvasRef}
            data-testid="preview-canvas"
            className={`rounded-lg shadow-2xl ring-1 ring-stage-700 ${movable ? 'cursor-move' : ''}`}
            style={{
              aspectRatio: `${width} / ${height}`,
              width: `min(100cqw, calc(100cqh * ${width / height}))`,
              background,
            }}
            onPointerDown={(e) => {
              if (!movable || e.button !== 0) return;
              e.currentTarget.setPointerCapture(e.pointerId);
              placing.current = beginLiveEdit(store);
              place(e);
            }}
            onPointerMove={(e) => {
              if (placing.current) place(e);
            }}
            onPointerUp={endPlacing}
            onPointerCancel={endPlacing}
          />
        </div>
        {movable && (
          <div className="pointer-events-none absolute bottom-4 left-1/2 -translate-x-1/2 rounded-full bg-black/60 px-3 py-1 text-[11px] text-slate-200">
            Drag on the picture to move it
          </div>
        )}
      </div>
      <TransportBar />
    </div>
  );
}
