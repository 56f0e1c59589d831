import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { devicePluginCommandNames } from './device-plugin';

describe('device plugin commands', () => {
  it('are the commands the permission table lists for the plugin', () => {
    const manifest = JSON.parse(readFileSync(new URL('../../config/permissions/tnexport.json', import.meta.url), 'utf8'));
    expect([...devicePluginCommandNames].sort()).toEqual([...manifest.commands].sort());
  });
});
