// The guided tour: five stops, each dimming the window but one area, with a card beside it. The
// areas are found by their `data-tour` mark. A stop whose area is missing or has no size shows its
// card in the middle of the window, and Escape ends the tour, so the user is never stuck in it.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { layers, useCompact, useHeldFocus } from '../ui';
import { isMobile } from '../bridge/platform';
import { shownStep, tourSteps, type TourTarget } from './tour-steps';
import { centredTourCard, isUsableTarget, placeTourCard, tourCardWidth, type TargetRect } from './tour-placement';

export interface GuidedTourProps {
  onClose: () => void;
}

function measure(target: TourTarget): TargetRect | null {
  const found = document.querySelector(`[data-tour="${target}"]`);
  if (!found) return null;
  const { left, top, right, width, height } = found.getBoundingClientRect();
  return { left, top, right, width, height };
}

// The phone and tablet builds leave out the drag from the file manager; decided once per page.
const steps = tourSteps({ mobile: isMobile });

export function GuidedTour({ onClose }: GuidedTourProps) {
  const compact = useCompact();
  const [index, setIndex] = useState(0);
  const [rect, setRect] = useState<TargetRect | null>(null);
  const [view, setView] = useState({ width: window.innerWidth, height: window.innerHeight });
  const step = shownStep(steps[index], compact);
  const card = useRef<HTMLDivElement>(null);
  useHeldFocus(card);

  useLayoutEffect(() => {
    const remeasure = () => {
      setRect(measure(steps[index].target));
      setView({ width: window.innerWidth, height: window.innerHeight });
    };
    remeasure();
    window.addEventListener('resize', remeasure);
    return () => window.removeEventListener('resize', remeasure);
  }, [index]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  const shown = isUsableTarget(rect);
  const place = shown ? placeTourCard(rect, view) : centredTourCard(view);
  const last = index === steps.length - 1;

  return (
    <div className="fixed inset-0" style={{ zIndex: layers.guidedTour }} data-testid="tour">
      {shown ? (
        <div
          className="pointer-events-none absolute rounded-lg"
          style={{
            // An outline, not a ring: the ring utilities draw with box-shadow, which the dimming takes.
            outline: '2px solid var(--color-accent)',
            left: rect.left - 3,
            top: rect.top - 3,
            width: rect.width + 6,
            height: rect.height + 6,
            boxShadow: '0 0 0 9999px rgba(1,18,32,0.74)',
          }}
        />
      ) : (
        <div className="absolute inset-0" style={{ background: 'rgba(1,18,32,0.74)' }} />
      )}
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-label={step.title}
        className="absolute rounded-xl border border-ink-500 bg-ink-800 p-4 shadow-2xl"
        style={{ left: place.left, top: place.top, width: tourCardWidth }}
      >
        <h3 className="text-[15px] font-semibold text-accent-soft">{step.title}</h3>
        <p className="mt-1.5 text-[13px] leading-relaxed text-slate-200">{step.body}</p>
        <div className="mt-3 flex items-center justify-between gap-2">
          <button type="button" data-focus-later onClick={onClose} className="text-xs text-ink-400 hover:text-slate-200">
            Skip tour
          </button>
          <div className="flex gap-2">
            {index > 0 && (
              <button
                type="button"
                onClick={() => setIndex(index - 1)}
                className="rounded-md bg-ink-700 px-3 py-1.5 text-[13px] text-slate-200 hover:bg-ink-600"
              >
                Back
              </button>
            )}
            <button
              type="button"
              onClick={() => (last ? onClose() : setIndex(index + 1))}
              className="rounded-md bg-accent px-3 py-1.5 text-[13px] font-semibold text-ink-950 hover:bg-accent-soft"
            >
              {last ? 'Start editing' : 'Next'}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
