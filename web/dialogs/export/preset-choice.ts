// Which presets the dialog lists and offers, and how clicking one ticks, unticks or shows it.
import { codecHas, codecs, type Codec } from '../../export/codecs';
import { pickEncoder } from '../../export/encoders';
import { outputSize } from '../../export/output';
import { exportPresets, findPreset, type ExportPreset, type ExportSettings } from '../../export/presets';
import type { DeviceCaps } from '../../bridge/mobile';
import type { ToolsInfo } from '../../bridge/shell-api';

export type DialogPlatform = 'desktop' | 'android' | 'ios';

/** What decides which formats this computer or device can write. */
export interface Capabilities {
  platform: DialogPlatform;
  /** Unknown until the host's survey answers. */
  tools: ToolsInfo | null;
  caps: DeviceCaps;
}

export const defaultDeviceCaps: DeviceCaps = Object.freeze({ h264: 1920, hevc: 0 });

/** The ticked presets, in the order they were ticked, each with its edited settings. */
export type Ticked = ReadonlyMap<string, ExportSettings>;

export interface PresetChoice {
  ticked: Ticked;
  /** The preset whose settings are shown. */
  current: string;
}

export const firstPresetId = 'yt-4k';

/** A settings record of its own, so edits never reach the catalogue. */
export function freshSettings(presetId: string): ExportSettings {
  return { ...findPreset(presetId)! };
}

export function initialChoice(): PresetChoice {
  return { ticked: new Map([[firstPresetId, freshSettings(firstPresetId)]]), current: firstPresetId };
}

/** A click on a preset: shows it, ticks it fresh, or unticks it when it was ticked and shown. */
export function togglePreset(choice: PresetChoice, presetId: string): PresetChoice {
  const ticked = new Map(choice.ticked);
  if (!ticked.has(presetId)) ticked.set(presetId, freshSettings(presetId));
  else if (choice.current === presetId) ticked.delete(presetId);
  else return { ticked: choice.ticked, current: presetId };
  return { ticked, current: presetId };
}

/** Phones and tablets without a 4K H.264 encoder start from 1080p. */
export function fitChoiceToDevice(choice: PresetChoice, caps: DeviceCaps): PresetChoice {
  if (caps.h264 >= 3840) return choice;
  const onlyFirst = choice.ticked.size === 1 && choice.ticked.has(firstPresetId);
  return {
    ticked: onlyFirst ? new Map([['yt-1080', freshSettings('yt-1080')]]) : choice.ticked,
    current: choice.current === firstPresetId ? 'yt-1080' : choice.current,
  };
}

export function platformContainers(platform: DialogPlatform, containers: readonly string[]): readonly string[] {
  if (platform === 'android') return containers.filter((c) => c === 'mp4');
  if (platform === 'ios') return containers.filter((c) => c === 'mp4' || c === 'mov');
  return containers;
}

export function codecOffered(codecId: string, { platform, tools, caps }: Capabilities): boolean {
  if (platform === 'android') return codecHas(codecId, 'device') && caps[codecId as keyof DeviceCaps] > 0;
  if (platform === 'ios') return codecHas(codecId, 'device');
  if (!tools || !codecHas(codecId, 'needsEncoder')) return true;
  return pickEncoder(codecId, tools.encoders, true) !== null;
}

export function presetFitsDevice(preset: ExportPreset, platform: DialogPlatform, caps: DeviceCaps, movie: { width: number; height: number }): boolean {
  if (platform !== 'android' || !codecHas(preset.codec, 'device')) return true;
  const size = outputSize(preset, movie.width, movie.height);
  return Math.max(size.w, size.h) <= caps[preset.codec as keyof DeviceCaps];
}

export interface PresetGroup {
  name: string;
  presets: ExportPreset[];
}

/** The listed presets under their groups, both in catalogue order; a ticked preset is always listed. */
export function listedPresetGroups(capabilities: Capabilities, ticked: Ticked, movie: { width: number; height: number }): PresetGroup[] {
  const groups: PresetGroup[] = [];
  for (const preset of exportPresets) {
    const listed =
      ticked.has(preset.presetId) ||
      (codecOffered(preset.codec, capabilities) && presetFitsDevice(preset, capabilities.platform, capabilities.caps, movie));
    if (!listed) continue;
    let group = groups.find((g) => g.name === preset.group);
    if (!group) groups.push((group = { name: preset.group, presets: [] }));
    group.presets.push(preset);
  }
  return groups;
}

/** The formats the Format list offers: those this machine can write, and the one chosen now. */
export function offeredCodecs(capabilities: Capabilities, currentCodec: string): Codec[] {
  return codecs.filter((c) => c.id === currentCodec || codecOffered(c.id, capabilities));
}

/** The encoder an export of these settings would use, when there is a video encoder to choose. */
export function chosenEncoder(settings: ExportSettings, tools: ToolsInfo | null): string | null {
  if (!tools || !codecHas(settings.codec, 'qualityChoice')) return null;
  return pickEncoder(settings.codec, tools.encoders, settings.hardware);
}
