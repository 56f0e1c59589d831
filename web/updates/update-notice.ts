// The notice bar for a newer version: title, release notes, the note of a compulsory update, and
// "Download" / "Later". Every text goes in as plain text, never as markup.
import type { UpdateInfo } from './update-service';
import { injectUpdateStyles } from './update-styles';

export interface NoticeTexts {
  title: string;
  body?: string;
  note?: string;
}

export function updateNoticeTexts(info: UpdateInfo, { app }: { app: string }): NoticeTexts {
  const body = info.notes.trim();
  const note = info.required
    ? info.requiredNote || `This update is required: install ${app} ${info.version} to keep using ${app}.`
    : undefined;
  return { title: `${app} ${info.version} is available`, ...(body ? { body } : {}), ...(note ? { note } : {}) };
}

function element<K extends keyof HTMLElementTagNameMap>(doc: Document, tag: K, className: string, text?: string) {
  const made = doc.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

/** Shows the bar in place of any bar already shown; gives the function that removes it. */
export function showNoticeBar(
  doc: Document,
  info: UpdateInfo,
  { app, openUrl }: { app: string; openUrl: (url: string) => unknown },
): () => void {
  doc.querySelectorAll('.hvu-bar').forEach((old) => old.remove());
  injectUpdateStyles(doc);
  const texts = updateNoticeTexts(info, { app });
  const bar = element(doc, 'div', 'hvu-bar');
  bar.setAttribute('role', info.required ? 'alertdialog' : 'status');
  bar.setAttribute('aria-live', 'polite');
  const words = element(doc, 'div', 'hvu-text');
  words.append(element(doc, 'strong', '', texts.title));
  if (texts.body) words.append(element(doc, 'p', '', texts.body));
  if (texts.note) words.append(element(doc, 'p', 'hvu-note', texts.note));
  const actions = element(doc, 'div', 'hvu-acts');
  const remove = () => bar.remove();
  if (info.url) {
    const link = info.url;
    const download = element(doc, 'button', 'hvu-btn hvu-go', 'Download');
    download.type = 'button';
    download.addEventListener('click', () => {
      try {
        void Promise.resolve(openUrl(link)).catch(() => undefined);
      } catch {
        // an opener that fails leaves nothing to do
      }
      if (!info.required) remove();
    });
    actions.append(download);
  }
  if (!info.required) {
    const later = element(doc, 'button', 'hvu-btn hvu-later', 'Later');
    later.type = 'button';
    later.addEventListener('click', remove);
    actions.append(later);
  }
  bar.append(words, actions);
  doc.body.append(bar);
  return remove;
}
