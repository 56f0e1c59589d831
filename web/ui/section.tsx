import type { ReactNode } from 'react';

export interface SectionProps {
  title: string;
  children: ReactNode;
  /** A small button or value at the right of the heading. */
  right?: ReactNode;
}

export function Section({ title, children, right }: SectionProps) {
  return (
    <section className="border-b border-ink-700 p-3">
      <div className="mb-2 flex items-center justify-between gap-2">
        <h3 className="text-[11px] font-semibold uppercase tracking-wider text-ink-400">{title}</h3>
        {right}
      </div>
      <div className="flex flex-col gap-2.5">{children}</div>
    </section>
  );
}
