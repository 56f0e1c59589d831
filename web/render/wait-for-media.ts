// Waits on a media element's events with a limit, so that a video that never loads or seeks ends
// the work with a message instead of holding it for ever.

/** What a wait says when the element failed or gave no answer in time. */
export function unreadableMediaError(element: HTMLMediaElement): Error {
  return new Error(`A video could not be read (${element.error?.message || 'timed out'}).`);
}

/** Resolves on the first of `events`; rejects on the element's `error` event or after `ms`. */
export function waitForMedia(element: HTMLMediaElement, events: readonly string[], ms: number): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    const succeed = () => {
      stop();
      resolve();
    };
    const fail = () => {
      stop();
      reject(unreadableMediaError(element));
    };
    const timer = setTimeout(fail, ms);
    function stop() {
      clearTimeout(timer);
      for (const event of events) element.removeEventListener(event, succeed);
      element.removeEventListener('error', fail);
    }
    for (const event of events) element.addEventListener(event, succeed);
    element.addEventListener('error', fail);
  });
}
