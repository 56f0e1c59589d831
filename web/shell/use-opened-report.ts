import { useEffect, useState } from 'react';
import { onOpenedReport, openedReport, type OpenedReport } from '../project-files/opened-report';

/** The report of the project now open, when opening repaired it; null otherwise. */
export function useOpenedReport(): OpenedReport | null {
  const [opened, setOpened] = useState(openedReport);
  useEffect(() => onOpenedReport(setOpened), []);
  return opened;
}
