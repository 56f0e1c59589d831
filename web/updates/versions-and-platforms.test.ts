import { describe, expect, it } from 'vitest';
import { compareVersions } from './versions';
import { platform } from './platform-id';
import { isCheckDue } from './update-checker';
import { isAllowedServiceBase } from './update-service';

describe('compareVersions', () => {
  it.each([
    ['0.3.0', '0.3', 0],
    ['1.2', '1.2.0', 0],
    ['0.10.0', '0.9.9', 1],
    ['1.0', '0.99.99', 1],
    ['1.10', '1.9', 1],
    ['1.2.3-beta', '1.2.0', 0],
    ['0.2.9', '0.3.0', -1],
    ['', '0', 0],
  ])('%s against %s', (a, b, sign) => {
    expect(Math.sign(compareVersions(a, b))).toBe(sign);
  });
});

describe('platform', () => {
  it.each([
    ['Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/120 Mobile Safari/537.36', 'android'],
    ['Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 Chrome/120 Safari/537.36', 'linux'],
    ['Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148', 'ios'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120', 'windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 Safari/605.1.15', 'macos'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.0 Safari/605.1.15', 'linux'],
    // the last three tests are case-sensitive; "android" is not
    ['something linux windows', 'web'],
    ['ANDROID linux', 'android'],
    ['', 'web'],
  ])('%s', (userAgent, id) => {
    expect(platform(userAgent)).toBe(id);
  });
});

describe('isCheckDue', () => {
  const now = 1_700_000_000_000;
  const day = 86_400_000;
  it.each([
    [null, true],
    ['', true],
    ['soon', true],
    ['0', true],
    ['-5', true],
    [String(now - day + 1), false],
    [String(now - day), true],
    [String(now + day), false],
    [String(now + day + 1), true],
  ])('stored %s', (stored, due) => {
    expect(isCheckDue(stored, now)).toBe(due);
  });
});

describe('the update service is reached over https only', () => {
  it.each([
    ['https://updates.halvenmark.example', true],
    ['http://127.0.0.1:8080', true],
    ['http://localhost:8080', true],
    ['http://[::1]:8080', true],
    ['http://updates.halvenmark.example', false],
    ['http://127.0.0.1.example.com', false],
    ['ftp://127.0.0.1', false],
    ['not a url', false],
  ])('%s', (base, allowed) => {
    expect(isAllowedServiceBase(base)).toBe(allowed);
  });
});

it('the running version is the one the application configuration names', async () => {
  const { readFile } = await import('node:fs/promises');
  const config = JSON.parse(await readFile(new URL('../../config/tesselon.json', import.meta.url), 'utf8'));
  const { VERSION } = await import('./start-update-check');
  expect(VERSION).toBe(config.version);
});
