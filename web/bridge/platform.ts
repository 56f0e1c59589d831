// Which platform the interface runs on, decided once when the page loads. The desktop build is
// in the shell and not mobile; the phone and tablet branches elsewhere are never taken there.
import './shell-api';

interface PlatformProbe {
  hasBridge: boolean;
  userAgent: string;
  maxTouchPoints: number;
  iosFlag: unknown;
  androidFlag: unknown;
}

export interface PlatformFlags {
  inShell: boolean;
  isIOS: boolean;
  isMacIPadApp: boolean;
  isAndroid: boolean;
  isMobile: boolean;
  isChromeOS: boolean;
}

/** The flags for one environment; user-agent tests are case-sensitive substring tests. */
export function platformFlags(probe: PlatformProbe): PlatformFlags {
  const ua = probe.userAgent;
  const inShell = probe.hasBridge;
  const isIOS =
    inShell &&
    (ua.includes('iPad') ||
      ua.includes('iPhone') ||
      ua.includes('iPod') ||
      (ua.includes('Macintosh') && probe.maxTouchPoints > 1) ||
      probe.iosFlag === true);
  const isMacIPadApp = isIOS && ua.includes('Macintosh') && probe.maxTouchPoints <= 1;
  const isAndroid = inShell && (ua.includes('Android') || probe.androidFlag === true);
  return {
    inShell,
    isIOS,
    isMacIPadApp,
    isAndroid,
    isMobile: isIOS || isAndroid,
    isChromeOS: isAndroid && ua.includes('CrOS'),
  };
}

function currentProbe(): PlatformProbe {
  if (typeof window === 'undefined') {
    return { hasBridge: false, userAgent: '', maxTouchPoints: 0, iosFlag: undefined, androidFlag: undefined };
  }
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  return {
    hasBridge: window.__TESSELON__ != null,
    userAgent: nav?.userAgent ?? '',
    maxTouchPoints: nav?.maxTouchPoints ?? 0,
    iosFlag: window.__TN_IOS,
    androidFlag: window.__TN_ANDROID,
  };
}

const flags = platformFlags(currentProbe());

export const inShell = flags.inShell;
export const isIOS = flags.isIOS;
export const isMacIPadApp = flags.isMacIPadApp;
export const isAndroid = flags.isAndroid;
export const isMobile = flags.isMobile;
export const isChromeOS = flags.isChromeOS;
