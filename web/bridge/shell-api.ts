// The one typed description of what the shell injects into the page (`window.__TESSELON__`):
// its commands with their argument and result types, and its events with their payloads.
// Every other module reaches the host through the functions of this folder, never through
// the global itself.
import type { MotionSource } from '../export/still-picture';

/** The answer of `tools_info`: the FFmpeg found, the encoders that passed a test encode,
 * the work folder and the default export folder. */
/** The machine's room for an export, as the host reads it when asked. */
export interface MachineResources {
  /** Bytes of memory a new program may take without pushing others out (the kernel's MemAvailable). */
  available: number;
  total: number;
  cores: number;
}

export interface ToolsInfo {
  ffmpeg: string;
  version: string;
  encoders: string[];
  /** The build's filter names; absent or empty where not known. */
  filters?: string[];
  cache: string;
  videos: string;
  platform?: string;
}

/** Payload of `job-progress`: seconds of output done and FFmpeg's speed text. */
export interface JobProgress {
  id: string;
  secs: number;
  speed: string;
}

export interface DialogFilter {
  readonly name: string;
  readonly extensions: readonly string[];
}

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  title?: string;
  defaultPath?: string;
  filters?: readonly DialogFilter[];
  /** Phone and tablet builds: ask the system's media picker. */
  pickerMode?: 'media';
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: readonly DialogFilter[];
}

export interface MessageDialogOptions {
  message: string;
  title?: string;
  kind?: 'info' | 'warning' | 'error';
  buttons?: 'Ok' | 'OkCancel' | 'YesNo';
  /** Ask with OK and Cancel (the page's confirm); the answer is true for OK. */
  confirm?: boolean;
  okLabel?: string;
  cancelLabel?: string;
}

/** Host commands (no prefix) and the shell plugin commands the interface calls. */
export interface ShellCommands {
  tools_info: { args: Record<string, never>; result: ToolsInfo };
  run_ffmpeg: { args: { id: string; args: string[]; motion?: MotionSource[] }; result: null };
  cancel_job: { args: { id: string }; result: boolean };
  finish_export: { args: { part: string; out: string; keep: boolean }; result: null };
  remove_work_file: { args: { path: string }; result: null };
  probe: { args: { path: string }; result: string };
  read_text: { args: { path: string }; result: string };
  write_text: { args: { path: string; text: string }; result: null };
  write_base64: { args: { path: string; data: string }; result: null };
  exists: { args: { path: string }; result: boolean };
  real_paths: { args: { paths: string[] }; result: string[] };
  free_space: { args: { folder: string }; result: number };
  /** Bytes of memory free for a new program (MemAvailable) and in all, and the cores the program may use. */
  machine_resources: { args: Record<string, never>; result: MachineResources };
  reveal: { args: { path: string }; result: null };
  open_url: { args: { url: string }; result: null };
  'plugin:dialog|open': { args: OpenDialogOptions; result: string | string[] | null };
  'plugin:dialog|save': { args: SaveDialogOptions; result: string | null };
  'plugin:dialog|message': { args: MessageDialogOptions; result: boolean };
  'plugin:app|version': { args: Record<string, never>; result: string };
}

export type ShellCommand = keyof ShellCommands;

/** The host commands, in the host's table order: a host test compares its dispatcher with this. */
export const hostCommandNames = [
  'tools_info',
  'run_ffmpeg',
  'cancel_job',
  'finish_export',
  'remove_work_file',
  'probe',
  'read_text',
  'write_text',
  'write_base64',
  'exists',
  'real_paths',
  'free_space',
  'machine_resources',
  'reveal',
  'open_url',
] as const satisfies readonly ShellCommand[];

export interface DropPosition {
  x: number;
  y: number;
}

/** Events the shell sends to the page, by name, with their payloads. */
export interface ShellEvents {
  'job-progress': JobProgress;
  'drag-enter': { paths: string[]; position: DropPosition };
  'drag-over': { position: DropPosition };
  'drag-drop': { paths: string[]; position: DropPosition };
  'drag-leave': Record<string, never>;
}

export type ShellEvent = keyof ShellEvents;

export type Unlisten = () => void | Promise<void>;

/** What a listener receives for each event: its name, the subscription's id and the payload. */
export interface ShellEventMessage {
  event: string;
  id: number;
  payload: unknown;
}

/** The object the shell injects. `invoke` rejects with an Error whose message is the host's text;
 * `listen` resolves once the subscription stands, to the function that ends it. */
export interface TesselonBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (message: ShellEventMessage) => void): Promise<Unlisten>;
  /** Local media URL = mediaBase + encodeURIComponent(path). */
  mediaBase: string;
}

declare global {
  interface Window {
    __TESSELON__?: TesselonBridge;
    __TN_IOS?: unknown;
    __TN_ANDROID?: unknown;
  }
}

function bridge(): TesselonBridge {
  const found = typeof window === 'undefined' ? undefined : window.__TESSELON__;
  if (!found) throw new Error('The application shell is not available.');
  return found;
}

/** Calls a shell command with typed arguments; rejects with the host's text unchanged. */
export function invokeShell<C extends ShellCommand>(
  command: C,
  args: ShellCommands[C]['args'],
): Promise<ShellCommands[C]['result']> {
  return bridge().invoke(command, args as Record<string, unknown>) as Promise<ShellCommands[C]['result']>;
}

/** Calls a command that has no static type here (the device plugin's `plugin:tnexport|…`). */
export function invokeUntyped(command: string, args: Record<string, unknown>): Promise<unknown> {
  return bridge().invoke(command, args);
}

/** Subscribes to one shell event; resolves to the function that ends the subscription. */
export function listenShell<E extends ShellEvent>(
  event: E,
  handler: (payload: ShellEvents[E]) => void,
): Promise<Unlisten> {
  return bridge().listen(event, (message) => handler(message.payload as ShellEvents[E]));
}

/** Ends a subscription without waiting for it, and without letting a failure escape. */
export function stopListening(unlisten: Unlisten): void {
  try {
    void Promise.resolve(unlisten()).catch(() => undefined);
  } catch {
    // an unsubscription that throws has nothing left to end
  }
}

export function mediaBase(): string {
  return bridge().mediaBase;
}
