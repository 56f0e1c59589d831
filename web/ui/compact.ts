// The narrow-layout test: one media query for the whole page, made when the page loads.
import { useSyncExternalStore } from 'react';

const narrowQuery: MediaQueryList | null =
  typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia('(max-width: 699px)') : null;

/** Whether the window is narrow now; never where the web view offers no media queries. */
export function isCompact(): boolean {
  return narrowQuery?.matches ?? false;
}

function subscribe(onChange: () => void): () => void {
  if (!narrowQuery) return () => undefined;
  narrowQuery.addEventListener('change', onChange);
  return () => narrowQuery.removeEventListener('change', onChange);
}

/** The narrow-layout flag as a subscription: re-renders when the window crosses 700 px. */
export function useCompact(): boolean {
  return useSyncExternalStore(subscribe, isCompact, () => false);
}

/** The word for the Apple device the page runs on, for texts of the phone and tablet builds. */
export function iosDeviceWord(userAgent: string = typeof navigator === 'undefined' ? '' : navigator.userAgent): 'iPhone' | 'iPad' {
  return /iPhone|iPod/.test(userAgent) ? 'iPhone' : 'iPad';
}
