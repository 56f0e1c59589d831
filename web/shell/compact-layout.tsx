import type { RootCommands } from './root-commands';

export function CompactLayout(_: RootCommands & { dirty: boolean }) {
  return null;
}
