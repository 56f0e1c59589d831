// The about box: the program, its version, what the maker stands for and how to reach them. Built
// with plain document calls and its own style sheet, so it opens over any screen, dialog, tour or
// update bar. While it is open it keeps the keyboard to itself: the focus stays inside, and no
// key reaches the editor's shortcuts behind it.
import { inShell } from '../bridge/platform';
import { appVersion as shellAppVersion } from '../bridge/commands';
import { holdFocus } from '../ui/focus-trap';
import { makerCompanyName, makerSupportEmail, makerWebDomain } from '../settings';

export const makerValues = [
  'No Subscriptions',
  'No Ads',
  'No Tracking',
  'No Stored Cards',
  'Privacy Respected',
  'Transparent By Design',
  'Fair, Affordable Prices',
  'Honest In Everything We Do',
  'Built To Make You Smile',
] as const;

export const aboutStyleSheet = `
.hv-about-back{position:fixed;inset:0;z-index:2147483000;background:rgba(1,20,36,.72);display:flex;align-items:center;
justify-content:center;padding:16px;font:14px/1.45 Inter, system-ui, -apple-system, "Segoe UI", sans-serif}
.hv-about{background:#012B4A;color:#F6F9FC;border:1px solid rgba(226,194,124,.35);border-radius:16px;box-sizing:border-box;
width:100%;max-width:560px;max-height:calc(100vh - 32px);overflow:auto;padding:22px 24px;box-shadow:0 20px 60px rgba(0,0,0,.5)}
.hv-about h2{margin:0;font-size:20px;font-weight:700;color:#F6F9FC}
.hv-about h2 small{font-size:13px;font-weight:500;color:#E2C27C;margin-left:6px}
.hv-about .hv-ab-ver{margin:4px 0 0;color:#B4C7DA;font-size:13px}
.hv-about h3{margin:18px 0 10px;font-size:13px;font-weight:700;letter-spacing:.04em;color:#E2C27C}
.hv-about ul{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:repeat(3,minmax(0,1fr));gap:8px}
.hv-about li{display:flex;align-items:center;gap:7px;background:#013F6A;border:1px solid rgba(226,194,124,.22);border-radius:10px;
padding:8px 10px;color:#F3E6C4;font-weight:600;font-size:12.5px;line-height:1.25}
.hv-about li::before{content:"";width:7px;height:7px;border-radius:50%;background:#E2C27C;flex-shrink:0}
.hv-about .hv-ab-co{margin:18px 0 0;color:#D6E2EE;font-size:12.5px}
.hv-about .hv-ab-foot{display:flex;justify-content:flex-end;margin-top:16px}
.hv-about button{background:#E2C27C;color:#011F36;border:none;border-radius:10px;padding:8px 18px;
font:600 14px Inter, system-ui, sans-serif;cursor:pointer}
.hv-about button:focus-visible{outline:2px solid #F6F9FC;outline-offset:2px}
@media (max-width:520px){.hv-about ul{grid-template-columns:repeat(2,minmax(0,1fr))}}
@media (max-width:360px){.hv-about ul{grid-template-columns:minmax(0,1fr)}}
`;

/** The version the shell reports, or "" outside the shell and on any failure. */
export async function appVersion(): Promise<string> {
  if (!inShell) return '';
  try {
    return String(await shellAppVersion());
  } catch {
    return '';
  }
}

const isOpen = (doc: Document) => doc.querySelector('.hv-about-back') !== null;

function element<K extends keyof HTMLElementTagNameMap>(doc: Document, tag: K, text?: string, className?: string) {
  const made = doc.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

/** Every value goes in as text: a name holding < or & shows as written and makes no markup. */
function buildBox(doc: Document, app: string, version: string) {
  const back = element(doc, 'div', undefined, 'hv-about-back');
  const box = element(doc, 'div', undefined, 'hv-about');
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-modal', 'true');
  box.setAttribute('aria-labelledby', 'hv-about-title');
  const heading = element(doc, 'h2', app);
  heading.id = 'hv-about-title';
  heading.append(element(doc, 'small', `by ${makerCompanyName}`));
  box.append(heading);
  if (version) box.append(element(doc, 'p', `Version ${version}`, 'hv-ab-ver'));
  const valuesTitle = `What ${makerCompanyName} Stands For`;
  box.append(element(doc, 'h3', valuesTitle));
  const list = element(doc, 'ul');
  list.setAttribute('aria-label', valuesTitle);
  for (const value of makerValues) list.append(element(doc, 'li', value));
  box.append(list);
  box.append(
    element(doc, 'p', `A product of ${makerCompanyName} · ${makerWebDomain} · ${makerSupportEmail}`, 'hv-ab-co'),
  );
  const foot = element(doc, 'div', undefined, 'hv-ab-foot');
  const close = element(doc, 'button', 'Close');
  close.type = 'button';
  foot.append(close);
  box.append(foot);
  back.append(box);
  return { back, box, close };
}

export async function showAbout({ app, version }: { app: string; version?: string }): Promise<void> {
  if (typeof document === 'undefined') return;
  const doc = document;
  if (isOpen(doc)) return;
  let shown = version ?? '';
  if (!shown) {
    shown = await appVersion();
    // A second click while the first waited for the version opens no second box.
    if (isOpen(doc)) return;
  }
  if (!doc.getElementById('hv-about-css')) {
    const style = doc.createElement('style');
    style.id = 'hv-about-css';
    style.textContent = aboutStyleSheet;
    doc.head.append(style);
  }
  const { back, box, close } = buildBox(doc, app, shown);
  const view = doc.defaultView ?? window;
  let releaseFocus = () => {};

  function onKey(event: KeyboardEvent) {
    // Caught on the window before anything else hears it: the editor's shortcuts never see a key
    // while the box is open. Default actions still happen, so Enter and Space press "Close".
    event.stopPropagation();
    if (event.type === 'keydown' && event.key === 'Escape') {
      event.preventDefault();
      closeBox();
    }
  }
  function closeBox() {
    back.remove();
    view.removeEventListener('keydown', onKey, true);
    view.removeEventListener('keyup', onKey, true);
    releaseFocus();
  }

  view.addEventListener('keydown', onKey, true);
  view.addEventListener('keyup', onKey, true);
  back.addEventListener('click', (event) => {
    if (event.target === back) closeBox();
  });
  close.addEventListener('click', closeBox);
  doc.body.append(back);
  releaseFocus = holdFocus(box, close);
}
