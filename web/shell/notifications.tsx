import type { Toast } from '../model/toasts';
import { layers } from '../ui';

const looks: Record<string, string> = {
  bad: 'border-red-500/60 bg-red-950 text-red-100',
  ok: 'border-emerald-500/50 bg-emerald-950 text-emerald-100',
  info: 'border-ink-500 bg-ink-800 text-slate-100',
};

/** The notifications now showing, newest at the bottom. */
export function Notifications({ toasts }: { toasts: readonly Toast[] }) {
  return (
    <div
      role="status"
      className="pointer-events-none fixed bottom-10 left-1/2 flex -translate-x-1/2 flex-col items-center gap-2"
      style={{ zIndex: layers.notifications }}
    >
      {toasts.map((t) => (
        <div key={t.id} className={`rounded-lg border px-4 py-2 text-[13px] shadow-xl ${looks[t.kind] ?? looks.info}`}>
          {t.text}
        </div>
      ))}
    </div>
  );
}
