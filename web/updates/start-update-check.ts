// The program's one update checker, made on the first call inside the shell. A plain browser
// never checks and shows no "Updates" card.
import { inShell } from '../bridge/platform';
import { createUpdateChecker, type UpdateChecker } from './update-checker';
import { openExternal } from './open-external';
import { platform } from './platform-id';

export const PRODUCT = 'tesselon';
export const APP = 'Tesselon';
/** Equals the version of the application configuration (a test holds them together). */
export const VERSION = '0.3.0';

let checker: UpdateChecker | null = null;

export function startUpdateCheck(): UpdateChecker | null {
  if (!inShell) return null;
  if (!checker) {
    checker = createUpdateChecker({
      product: PRODUCT,
      app: APP,
      version: VERSION,
      platform: platform(),
      openUrl: (url) => openExternal(url),
    });
    checker.start();
  }
  return checker;
}

export function updateNotice(): UpdateChecker | null {
  return checker;
}
