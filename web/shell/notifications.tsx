import { useLayoutEffect, useState } from 'react';
import type { Toast } from '../model/toasts';
import { layers } from '../ui';

const looks: Record<string, string> = {
  bad: 'border-red-500/60 bg-red-950 text-red-100',
  ok: 'border-emerald-500/50 bg-emerald-950 text-emerald-100',
  info: 'border-ink-500 bg-ink-800 text-slate-100',
};

/** The toasts' distance from the window's bottom when nothing is in their way. */
const bottomMargin = 40;
/** Their distance above the timeline. */
const aboveTimeline = 12;

/**
 * How far above the window's bottom the toasts sit: above the timeline, so that a message shown
 * for as long as 20 s never covers the rows being edited; 40 px where there is no timeline.
 */
function useToastBottom(): number {
  const [bottom, setBottom] = useState(bottomMargin);
  useLayoutEffect(() => {
    const measure = () => {
      const timeline = document.querySelector('[data-region="timeline"]')?.getBoundingClientRect();
      const clear = timeline && timeline.height > 0 ? window.innerHeight - timeline.top + aboveTimeline : 0;
      setBottom(Math.max(bottomMargin, clear));
    };
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, []);
  return bottom;
}

/** The notifications now showing, newest at the bottom. */
export function Notifications({ toasts }: { toasts: readonly Toast[] }) {
  const bottom = useToastBottom();
  return (
    <div
      role="status"
      className="pointer-events-none fixed left-1/2 flex -translate-x-1/2 flex-col items-center gap-2"
      style={{ zIndex: layers.notifications, bottom }}
    >
      {toasts.map((t) => (
        <div key={t.id} className={`rounded-lg border px-4 py-2 text-[13px] shadow-xl ${looks[t.kind] ?? looks.info}`}>
          {t.text}
        </div>
      ))}
    </div>
  );
}
