// One small function per host command. Host errors reject with the host's text unchanged;
// callers turn them into notifications. Functions marked "shell only" are called only after the
// caller has tested `inShell`.
import { invokeShell, type MachineResources, type ToolsInfo } from './shell-api';
import { inShell, isMobile } from './platform';
import type { DeviceCaps } from './mobile';
import { deviceCall } from './device-plugin';

/** What the interface assumes in a plain browser, where there is no host. */
export const toolsInfoFallback: ToolsInfo = Object.freeze({
  ffmpeg: '',
  version: 'browser preview (no FFmpeg)',
  encoders: Object.freeze(['libx264']) as string[],
  cache: '',
  videos: '',
});

let toolsInfoRequest: Promise<ToolsInfo> | undefined;

/** The host's tools survey, asked once per page life: callers while it runs share the one request
 * (a survey tests 21 encoders). A failed request is not kept, so the next call asks again. */
export function toolsInfo(): Promise<ToolsInfo> {
  if (!toolsInfoRequest) {
    const request = inShell ? invokeShell('tools_info', {}) : Promise.resolve(toolsInfoFallback);
    toolsInfoRequest = request;
    request.catch(() => {
      if (toolsInfoRequest === request) toolsInfoRequest = undefined;
    });
  }
  return toolsInfoRequest;
}

/** A document address handed out by the Android system. */
export function isContentUri(path: string): boolean {
  return path.startsWith('content://');
}

/** ffprobe's JSON output for the file, as text. Shell only. */
export async function probeFile(path: string): Promise<string> {
  if (isMobile) return (await deviceCall('probe', { path })).json;
  return invokeShell('probe', { path });
}

/** Whether a file or folder is there; true in a plain browser, where nothing can be checked. */
export async function fileExists(path: string): Promise<boolean> {
  if (!inShell) return true;
  return invokeShell('exists', { path });
}

/**
 * Each path with its folders and symbolic links resolved, so that two spellings of one file
 * compare equal. Outside the shell, and when the host cannot answer, the paths as given.
 */
export async function realPaths(paths: readonly string[]): Promise<string[]> {
  if (!inShell || isMobile || paths.length === 0) return [...paths];
  return invokeShell('real_paths', { paths: [...paths] }).catch(() => [...paths]);
}

/** Bytes free for the user on the disk that holds the folder; null where that cannot be known. */
export async function freeSpace(folder: string): Promise<number | null> {
  if (!inShell || isMobile) return null;
  return invokeShell('free_space', { folder }).catch(() => null);
}

/** The machine's free and total memory and its cores; null where that cannot be known. */
export async function machineResources(): Promise<MachineResources | null> {
  if (!inShell || isMobile) return null;
  return invokeShell('machine_resources', {}).catch(() => null);
}

/** Shell only. */
export async function writeText(path: string, text: string): Promise<void> {
  if (isContentUri(path)) {
    await deviceCall('write_uri', { path, text });
    return;
  }
  await invokeShell('write_text', { path, text });
}

/** Shell only. */
export async function readText(path: string): Promise<string> {
  if (isContentUri(path)) return (await deviceCall('read_uri', { path })).text;
  return invokeShell('read_text', { path });
}

/** Shell only. */
export async function writeBase64(path: string, data: string): Promise<void> {
  await invokeShell('write_base64', { path, data });
}

/** Shows the file in the file manager. Shell only. */
export async function revealFile(path: string): Promise<void> {
  await invokeShell('reveal', { path });
}

/** Opens a web or mail link outside the program (the host accepts only https: and mailto:). Shell only. */
export async function openUrl(url: string): Promise<void> {
  await invokeShell('open_url', { url });
}

/** The program's version as the shell reports it. Shell only. */
export function appVersion(): Promise<string> {
  return invokeShell('plugin:app|version', {});
}

/** Stops a running FFmpeg job; its `runFfmpeg` then rejects with "Cancelled". Shell only. */
export function cancelJob(id: string): Promise<boolean> {
  return invokeShell('cancel_job', { id });
}

/** Ends an export written to its temporary file: renames it over the output when `keep`, else
 * removes it (exportPartPath names that file). Shell only. */
export async function finishExport(part: string, out: string, keep: boolean): Promise<void> {
  await invokeShell('finish_export', { part, out, keep });
}

/** Removes a file this program made in its work folder (the host refuses any other). Shell only. */
export async function removeWorkFile(path: string): Promise<void> {
  await invokeShell('remove_work_file', { path });
}

/** Phone and tablet builds only. */
export function deviceCaps(): Promise<DeviceCaps> {
  return deviceCall('caps');
}
