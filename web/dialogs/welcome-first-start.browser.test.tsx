import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { expect, it } from 'vitest';
import '../styles.css';
import { createFakeShell } from '../bridge/testing/fake-shell';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const shell = createFakeShell({
  tools_info: () => ({ ffmpeg: '/usr/bin/ffmpeg', version: 'ffmpeg version 5.1.8', encoders: [], cache: '/home/me/.local/share/tesselon', videos: '' }),
  exists: () => false,
});
window.__TESSELON__ = shell.bridge;
const { WelcomeDialog } = await import('./welcome-dialog');

it('first start inside the shell: four choices and no carry-on', async () => {
  const host = document.body.appendChild(document.createElement('div'));
  const root = createRoot(host);
  await act(async () => root.render(<WelcomeDialog onClose={() => undefined} onTour={() => undefined} />));
  await expect.poll(() => shell.callsOf('exists')).toEqual([{ path: '/home/me/.local/share/tesselon/autosave.tesselon' }, { path: '/home/me/.local/share/tesselon/previous-autosave.tesselon' }]);
  await act(() => new Promise((r) => setTimeout(r, 50))); // the answers reach the dialog
  expect(host.querySelector('h2')!.textContent).toBe('Welcome to Tesselon');
  const titles = [...host.querySelectorAll('.grid button')].map((b) => b.children[1].textContent);
  expect(titles).toEqual(['Add my photos and videos', 'Show me around (1 minute)', 'Start from templates', 'Open a saved project']);
  expect(host.textContent).not.toContain('Carry on where I left off');
  expect(host.textContent).toContain('Hover over any button to see what it does.');
  act(() => root.render(null));
});
