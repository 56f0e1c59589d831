import { describe, expect, it } from 'vitest';
import { platformFlags, inShell } from './platform';
import { toolsInfo, fileExists } from './commands';
import { baseName, joinPath, mediaUrl } from './paths';
import { onFileDrop } from './file-drop';

describe('in a plain browser', () => {
  it('answers without a host', async () => {
    expect(inShell).toBe(false);
    const info = await toolsInfo();
    expect(info.version).toBe('browser preview (no FFmpeg)');
    expect(info.encoders).toEqual(['libx264']);
    expect(await fileExists('C:\\nowhere.mp4')).toBe(true);
    expect(mediaUrl('C:\\Users\\me\\a.jpg')).toBe('C:\\Users\\me\\a.jpg');
    let called = false;
    const stop = await onFileDrop(() => (called = true), () => (called = true));
    stop();
    expect(called).toBe(false);
  });
});

describe('joinPath and baseName', () => {
  it.each([
    ['C:\\Users\\me\\Videos', 'a.mp4', 'C:\\Users\\me\\Videos\\a.mp4'],
    ['/storage/x', 'a.mp4', '/storage/x/a.mp4'],
    ['', 'a.mp4', '/a.mp4'],
    ['/home/me/', 'a.mp4', '/home/me//a.mp4'],
  ])('joinPath(%j, %j) = %j', (folder, name, joined) => {
    expect(joinPath(folder, name)).toBe(joined);
  });

  it.each([['C:\\a\\b.mov'], ['/a/b.mov'], ['b.mov']])('baseName(%j) = b.mov', (path) => {
    expect(baseName(path)).toBe('b.mov');
  });
});

describe('platformFlags', () => {
  const base = { hasBridge: true, userAgent: '', maxTouchPoints: 0, iosFlag: undefined, androidFlag: undefined };
  it.each([
    ['desktop shell', { userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit' }, []],
    ['plain browser on an iPhone', { hasBridge: false, userAgent: 'iPhone' }, []],
    ['iPhone', { userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)' }, ['isIOS', 'isMobile']],
    ['iPad reporting as a Mac', { userAgent: 'Macintosh', maxTouchPoints: 5 }, ['isIOS', 'isMobile']],
    ['tablet build on a Mac', { userAgent: 'Macintosh', iosFlag: true }, ['isIOS', 'isMacIPadApp', 'isMobile']],
    ['flag must be the value true', { iosFlag: 'true', androidFlag: 1 }, []],
    ['Android', { userAgent: 'Linux; Android 14' }, ['isAndroid', 'isMobile']],
    ['ChromeOS', { userAgent: 'X11; CrOS x86_64; Android' }, ['isAndroid', 'isMobile', 'isChromeOS']],
    ['case matters', { userAgent: 'android ipad' }, []],
  ] as [string, Partial<typeof base>, string[]][])('%s', (_name, probe, expected) => {
    const flags = platformFlags({ ...base, ...probe });
    const set = Object.entries(flags)
      .filter(([key, value]) => value && key !== 'inShell')
      .map(([key]) => key);
    expect(set).toEqual(expected);
    expect(flags.inShell).toBe(probe.hasBridge ?? true);
  });
});
