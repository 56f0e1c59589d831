// A stand-in for the shell's bridge object, for interface tests that are about the interface.
// Commands answer through handlers the test supplies; events are sent with `emit`.
import type { TesselonBridge } from '../shell-api';

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeShell {
  bridge: TesselonBridge;
  /** Every call, in order. */
  calls: { command: string; args: Record<string, unknown> }[];
  handle(command: string, handler: CommandHandler): void;
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
  callsOf(command: string): Record<string, unknown>[];
}

export function createFakeShell(handlers: Record<string, CommandHandler> = {}): FakeShell {
  const table = new Map(Object.entries(handlers));
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  let nextId = 1;
  const calls: FakeShell['calls'] = [];
  const bridge: TesselonBridge = {
    mediaBase: 'http://127.0.0.1:41234/media/s3cr3t/',
    async invoke(command, args = {}) {
      calls.push({ command, args });
      const handler = table.get(command);
      if (!handler) throw new Error(`Command ${command} not found`);
      return handler(args);
    },
    async listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      // Each subscription is its own entry, as in the shell, and gets the shell's message form.
      const id = nextId++;
      const entry = (payload: unknown) => handler({ event, id, payload });
      set.add(entry);
      return () => {
        set.delete(entry);
      };
    },
  };
  return {
    bridge,
    calls,
    handle: (command, handler) => table.set(command, handler),
    emit(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler(payload);
    },
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    callsOf: (command) => calls.filter((call) => call.command === command).map((call) => call.args),
  };
}

/** Makes the page look as if it ran inside the shell; call before the bridge modules load. */
export function installFakeShell(shell: FakeShell, extra: Record<string, unknown> = {}): void {
  const g = globalThis as Record<string, unknown>;
  g.window = { ...(g.window as object | undefined), __TESSELON__: shell.bridge, ...extra };
}
