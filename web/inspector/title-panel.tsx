import type { TextItem } from '../model/project';

export interface TitlePanelProps {
  title: TextItem;
}

export function TitlePanel(_: TitlePanelProps) {
  return null;
}
