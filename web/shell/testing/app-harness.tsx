// Mounts the real root over a fake shell for the shell's browser tests. Import this module first:
// the bridge decides whether it runs in the shell when it loads.
import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import { createFakeShell } from '../../bridge/testing/fake-shell';
import { videoReport } from '../../media/testing/probe-reports';
import '../../styles.css';

export const hostVersion = 'ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers';

export const shell = createFakeShell({
  tools_info: () => ({ ffmpeg: '/usr/bin/ffmpeg', version: hostVersion, encoders: ['libx264'], cache: '/work', videos: '/v' }),
  probe: () => videoReport(4, false),
  run_ffmpeg: () => null,
  exists: () => false,
  write_text: () => null,
  write_base64: () => null,
  'plugin:dialog|open': () => null,
  'plugin:dialog|save': () => null,
});
window.__TESSELON__ = shell.bridge;

/** The questions the page asked with its confirmation box; each is answered with `answer`. */
export const confirmations = { asked: [] as string[], answer: false };
// As in the shell: the box answers later, through a promise.
window.confirm = ((message: string) => {
  confirmations.asked.push(message);
  return Promise.resolve(confirmations.answer);
}) as unknown as typeof window.confirm;

const { App } = await import('../app');

let root: Root | null = null;
const host = document.body.appendChild(document.createElement('div'));

export const settle = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));

export async function mountApp(): Promise<void> {
  root = createRoot(host);
  flushSync(() =>
    root!.render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  );
  // The drop subscription stands a little after the first render.
  for (let waited = 0; shell.listenerCount('drag-drop') === 0 && waited < 2000; waited += 10) await settle(10);
  await settle(20);
}

export function unmountApp(): void {
  root?.unmount();
  root = null;
}

export function openDialog(): string {
  return document.querySelector('[data-dialog]')?.getAttribute('data-dialog') ?? '';
}

export function region(name: string): DOMRect {
  return document.querySelector(`[data-region="${name}"]`)!.getBoundingClientRect();
}
