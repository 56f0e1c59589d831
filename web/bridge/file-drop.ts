// Files dropped on the window, as the shell reports them (not the page's own drop events).
import { inShell } from './platform';

export type DropPathsCallback = (paths: string[]) => void;
export type DropHoverCallback = (hovering: boolean) => void;

/** Subscribes to file drops; resolves to a stop function. Outside the shell nothing is ever
 * reported. A drop reports the hover's end before the paths. */
export async function onFileDrop(onPaths: DropPathsCallback, onHover?: DropHoverCallback): Promise<() => void> {
  if (!inShell) return () => undefined;
  const { listenFileDrops } = await import('./webview');
  return listenFileDrops((event) => {
    switch (event.kind) {
      case 'drop':
        onHover?.(false);
        onPaths(event.paths);
        break;
      case 'enter':
      case 'over':
        onHover?.(true);
        break;
      default:
        onHover?.(false);
    }
  });
}
