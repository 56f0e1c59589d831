// The device-export plugin of phone and tablet builds (`plugin:tnexport|…`), typed once: each
// command with its arguments and the part of the answer the interface relies on. Calls go through
// `mobileCall`, so a failure reads "<command>: <the plugin's message>". The desktop shell
// registers the plugin without commands, and no desktop path calls it.
import type { SoundSegment } from '../export/sound-plan';
import { mobileCall, type DeviceCaps } from './mobile';

type NoArgs = Record<string, never>;

export interface DevicePluginCommands {
  probe: { args: { path: string }; result: { json: string } };
  keep: { args: { path: string }; result: { path: string } };
  read_uri: { args: { path: string }; result: { text: string } };
  write_uri: { args: { path: string; text: string }; result: unknown };
  caps: { args: NoArgs; result: DeviceCaps };
  to_jpeg: { args: { path: string; out: string }; result: unknown };
  thumbnail: { args: { path: string; out: string; at: number; max: number }; result: unknown };
  waveform: { args: { path: string; out: string; width: number; height: number }; result: unknown };
  video_begin: {
    args: { path: string; width: number; height: number; fps: number; kbps: number; codec: 'h264' | 'hevc'; container: 'mp4' | 'mov' };
    result: unknown;
  };
  video_frame: { args: { data: string; index: number }; result: unknown };
  video_end: { args: NoArgs; result: unknown };
  video_cancel: { args: NoArgs; result: unknown };
  audio_mix: { args: { out: string; duration: number; segments: SoundSegment[] }; result: { audio: boolean } };
  mux: { args: { video: string; audio: string | null; out: string; container: string; title: string }; result: unknown };
  remove: { args: { path: string }; result: unknown };
  save_to_photos: { args: { path: string }; result: unknown };
  open_link: { args: { url: string }; result: unknown };
}

export type DevicePluginCommand = keyof DevicePluginCommands;

/** The plugin's seventeen commands, as its permission table lists them. */
export const devicePluginCommandNames = [
  'audio_mix',
  'caps',
  'keep',
  'mux',
  'open_link',
  'probe',
  'read_uri',
  'remove',
  'save_to_photos',
  'thumbnail',
  'to_jpeg',
  'video_begin',
  'video_cancel',
  'video_end',
  'video_frame',
  'waveform',
  'write_uri',
] as const satisfies readonly DevicePluginCommand[];

/** Calls one plugin command with typed arguments. Phone and tablet builds only. */
export function deviceCall<C extends DevicePluginCommand>(
  command: C,
  ...args: DevicePluginCommands[C]['args'] extends NoArgs ? [] : [DevicePluginCommands[C]['args']]
): Promise<DevicePluginCommands[C]['result']> {
  return mobileCall<DevicePluginCommands[C]['result']>(command, (args[0] ?? {}) as Record<string, unknown>);
}

/** Calls a command whose failure changes nothing for the caller (clean-up of temporary files). */
export async function deviceCallQuietly<C extends DevicePluginCommand>(
  command: C,
  ...args: DevicePluginCommands[C]['args'] extends NoArgs ? [] : [DevicePluginCommands[C]['args']]
): Promise<void> {
  try {
    await deviceCall(command, ...args);
  } catch {
    // nothing to undo: the file or encoder is left as the device has it
  }
}
