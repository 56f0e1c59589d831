// The platform id the update service knows builds by. The first match wins: an Android user agent
// also names Linux, and a Chromebook's names CrOS.

export type PlatformId = 'android' | 'ios' | 'windows' | 'macos' | 'linux' | 'web';

export function platform(userAgent: string = typeof navigator === 'undefined' ? '' : navigator.userAgent): PlatformId {
  const lower = userAgent.toLowerCase();
  if (lower.includes('android')) return 'android';
  if (lower.includes('iphone') || lower.includes('ipad') || lower.includes('ipod')) return 'ios';
  if (userAgent.includes('Windows')) return 'windows';
  if (userAgent.includes('Mac OS X')) return 'macos';
  if (userAgent.includes('Linux') || userAgent.includes('CrOS')) return 'linux';
  return 'web';
}
