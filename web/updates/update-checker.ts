// The update checker: once a day, never earlier than a few seconds after start, it asks the
// update service and shows the notice bar for a newer version. Checks on demand come from the
// help dialog's "Updates" card. At most one check runs at a time.
import { checkServerForUpdate, type ServiceAnswer, type UpdateInfo } from './update-service';
import { showNoticeBar } from './update-notice';

export const dayMs = 86_400_000;
export const hourMs = 3_600_000;

export function updateCheckKey(product: string): string {
  return `hv.updatecheck.${product}`;
}

/** An automatic check is due with no usable stored time, a day after the last one, or when the
 * stored time lies more than a day ahead (the clock was set back). */
export function isCheckDue(stored: string | null | undefined, now: number = Date.now()): boolean {
  const last = Number(stored ?? '');
  if (!(last > 0)) return true;
  return now - last >= dayMs || last - now > dayMs;
}

export interface KeyValueStore {
  get(key: string): string | null | undefined;
  set(key: string, value: string): void;
}

/** The web view's local storage; a store that fails reads as empty and forgets writes. */
const localStore: KeyValueStore = {
  get(key) {
    try {
      return globalThis.localStorage?.getItem(key) ?? null;
    } catch {
      return null;
    }
  },
  set(key, value) {
    try {
      globalThis.localStorage?.setItem(key, value);
    } catch {
      // lost: the next hourly firing simply finds a check due
    }
  },
};

export interface CheckerOptions {
  product: string;
  app: string;
  version: string;
  platform: string;
  openUrl: (url: string) => unknown;
  enabled?: boolean;
  delay?: number;
  check?: (query: { product: string; version: string; platform: string }) => Promise<ServiceAnswer>;
  storage?: KeyValueStore;
  now?: () => number;
  document?: Document;
  /** Whether the web view believes it is online. */
  online?: () => boolean;
}

export type StatusListener = (status: string, latest: UpdateInfo | null) => void;

export interface UpdateChecker {
  start(): void;
  stop(): void;
  check(manual?: boolean): Promise<UpdateInfo | null>;
  readonly status: string;
  readonly latest: UpdateInfo | null;
  readonly enabled: boolean;
  onStatus(listener: StatusListener): () => void;
  hide(): void;
}

export const checkingText = 'Checking for updates…';
export const couldNotCheckText = (app: string) => `Could not check for updates (offline?). ${app} checks again later.`;

export function createUpdateChecker(options: CheckerOptions): UpdateChecker {
  const {
    product,
    app,
    version,
    platform,
    openUrl,
    enabled = true,
    delay = 8000,
    check: query = (q) => checkServerForUpdate(q),
    storage = localStore,
    now = () => Date.now(),
    online = () => typeof navigator === 'undefined' || navigator.onLine !== false,
  } = options;
  const doc = 'document' in options ? options.document : typeof document === 'undefined' ? undefined : document;
  const key = updateCheckKey(product);
  const listeners = new Set<StatusListener>();
  let status = enabled ? `${app} ${version}. Updates are checked once a day.` : '';
  let latest: UpdateInfo | null = null;
  let running: Promise<UpdateInfo | null> | null = null;
  let firstTimer: ReturnType<typeof setTimeout> | undefined;
  let hourly: ReturnType<typeof setInterval> | undefined;
  let removeBar: (() => void) | undefined;

  function setStatus(next: string) {
    status = next;
    for (const listener of [...listeners]) {
      try {
        listener(status, latest);
      } catch {
        // one failing listener does not keep the others from hearing
      }
    }
  }

  function hide() {
    removeBar?.();
    removeBar = undefined;
  }

  async function ask(): Promise<ServiceAnswer> {
    if (!online()) return undefined;
    try {
      return await query({ product, version, platform });
    } catch {
      return undefined;
    }
  }

  async function runCheck(manual: boolean): Promise<UpdateInfo | null> {
    if (manual) setStatus(checkingText);
    const answer = await ask();
    // Over before anyone hears of it: a listener that asks for a check again starts a new one.
    running = null;
    latest = answer ?? null;
    if (answer === undefined) {
      // The service was not reached: this does not count as the day's check, so the next hourly
      // firing tries again.
      setStatus(couldNotCheckText(app));
      return null;
    }
    storage.set(key, String(now()));
    if (answer === null) {
      setStatus(`${app} ${version} is the newest version.`);
      return null;
    }
    setStatus(`${app} ${answer.version} is available.`);
    if (doc?.body) removeBar = showNoticeBar(doc, answer, { app, openUrl });
    return answer;
  }

  function check(manual = false): Promise<UpdateInfo | null> {
    if (!enabled) return Promise.resolve(null);
    if (running) return running;
    running = runCheck(manual);
    return running;
  }

  function fire() {
    if (isCheckDue(storage.get(key), now())) void check(false);
  }

  return {
    start() {
      if (!enabled || hourly !== undefined) return;
      firstTimer = setTimeout(fire, delay);
      hourly = setInterval(fire, hourMs);
    },
    stop() {
      clearTimeout(firstTimer);
      clearInterval(hourly);
      firstTimer = undefined;
      hourly = undefined;
      hide();
    },
    check,
    get status() {
      return status;
    },
    get latest() {
      return latest;
    },
    enabled,
    onStatus(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    hide,
  };
}
