// The report of the project now open, when opening had to repair it or leave parts out: kept so the
// user can read it again after its toast has gone, and so the first save asks before it writes
// over the file that still holds what was put back.
import type { OpenReport } from '../model/open-report';

export interface OpenedReport {
  report: OpenReport;
  /** The file it was opened from; null for the autosave, which is never written over by a save. */
  path: string | null;
  /** Whether the user has already agreed to write over that file. */
  replaced: boolean;
}

type Listener = (opened: OpenedReport | null) => void;

let current: OpenedReport | null = null;
const listeners = new Set<Listener>();

function publish(next: OpenedReport | null): void {
  current = next;
  for (const listener of [...listeners]) listener(current);
}

export function openedReport(): OpenedReport | null {
  return current;
}

/** Notes the report of the project just opened (null: it opened as it stands). */
export function noteOpenedReport(report: OpenReport | null, path: string | null): void {
  publish(report ? { report, path, replaced: false } : null);
}

export function noteReplacedOpenedFile(): void {
  if (current) publish({ ...current, replaced: true });
}

/** Another project replaced the one the report is about. */
export function forgetOpenedReport(): void {
  if (current) publish(null);
}

/** Calls the listener at every change; returns the unsubscribe. */
export function onOpenedReport(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
