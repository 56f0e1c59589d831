// The "Updates" card of the help dialog: the checker's status and a button for a check on demand.
import type { UpdateChecker } from './update-checker';
import { injectUpdateStyles } from './update-styles';

/** Builds the card into `container`; gives the function that removes it and its subscription. */
export function mountUpdateCard(
  container: HTMLElement | null | undefined,
  checker: UpdateChecker | null | undefined,
  { title = 'Updates' }: { title?: string } = {},
): () => void {
  if (!container || !checker || !checker.enabled) return () => undefined;
  const doc = container.ownerDocument;
  injectUpdateStyles(doc);
  const card = doc.createElement('div');
  card.className = 'hvu-card';
  const words = doc.createElement('div');
  words.className = 'hvu-text';
  const heading = doc.createElement('h3');
  heading.textContent = title;
  const status = doc.createElement('p');
  status.textContent = checker.status;
  words.append(heading, status);
  const button = doc.createElement('button');
  button.type = 'button';
  button.className = 'hvu-btn hvu-go';
  button.textContent = 'Check for Updates';
  button.addEventListener('click', () => {
    button.disabled = true;
    void checker
      .check(true)
      .catch(() => null)
      .finally(() => {
        button.disabled = false;
      });
  });
  card.append(words, button);
  const unsubscribe = checker.onStatus((text) => {
    status.textContent = text;
  });
  container.append(card);
  return () => {
    unsubscribe();
    card.remove();
  };
}
