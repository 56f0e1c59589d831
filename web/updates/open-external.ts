// Opens a web or mail link outside the program. Only secure web links and mail links leave it;
// anything else (plain http, file paths, script links) is dropped without a word.
import { inShell } from '../bridge/platform';
import { openUrl } from '../bridge/commands';
import { deviceCall } from '../bridge/device-plugin';

export interface LinkOpeners {
  inShell: boolean;
  userAgent: string;
  /** The device plugin's opener of phone and tablet builds. */
  openOnDevice(url: string): Promise<unknown>;
  /** The host's `open_url`. */
  openOnHost(url: string): Promise<unknown>;
  /** A new browser window; only a plain browser has one to give. */
  openWindow(url: string): void;
}

export function isOpenableLink(url: unknown): url is string {
  return typeof url === 'string' && /^(https:|mailto:)/i.test(url);
}

const defaultOpeners = (): LinkOpeners => ({
  inShell,
  userAgent: typeof navigator === 'undefined' ? '' : navigator.userAgent,
  openOnDevice: (url) => deviceCall('open_link', { url }),
  openOnHost: (url) => openUrl(url),
  openWindow: (url) => void window.open(url, '_blank', 'noopener'),
});

async function tried(open: () => Promise<unknown>): Promise<boolean> {
  try {
    await open();
    return true;
  } catch {
    return false;
  }
}

/** Never fails. Inside the shell a link the host refuses stays unopened: a second web view would
 * show an outside page with the bridge's origin rules, and the host gives it no window anyway. */
export async function openExternal(url: string, openers: LinkOpeners = defaultOpeners()): Promise<void> {
  if (!isOpenableLink(url)) return;
  if (!openers.inShell) {
    try {
      openers.openWindow(url);
    } catch {
      // a blocked pop-up has nothing to report
    }
    return;
  }
  if (openers.userAgent.includes('Android') && (await tried(() => openers.openOnDevice(url)))) return;
  await tried(() => openers.openOnHost(url));
}
