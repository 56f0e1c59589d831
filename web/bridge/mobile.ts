// Calls of the device-export plugin of phone and tablet builds, with one error form:
// the command name, a colon, a blank and the plugin's own message.
import { invokeUntyped } from './shell-api';

/** What the device encoder can do: H.264, HEVC and the longest picture side it takes (0 = none). */
export interface DeviceCaps {
  h264: number;
  hevc: number;
}

function pluginMessage(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error !== null && typeof error === 'object' && 'message' in error && error.message !== undefined) {
    return String(error.message);
  }
  return JSON.stringify(error);
}

export async function mobileCall<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await invokeUntyped(`plugin:tnexport|${command}`, args)) as T;
  } catch (error) {
    throw new Error(`${command}: ${pluginMessage(error)}`);
  }
}
