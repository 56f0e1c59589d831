// The notice bar's and the "Updates" card's own style sheet. The bar is built with plain document
// calls so it works over any screen; its classes all begin "hvu-".

export const updateStyleSheet = `
.hvu-bar{position:fixed;left:50%;transform:translateX(-50%);bottom:calc(16px + env(safe-area-inset-bottom, 0px));
z-index:2147482000;box-sizing:border-box;width:min(640px, calc(100vw - 32px));background:#013F6A;color:#F6F9FC;
border:1px solid rgba(226,194,124,.45);border-radius:14px;padding:14px 16px;box-shadow:0 12px 40px rgba(0,0,0,.45);
font:14px/1.45 Inter, system-ui, -apple-system, "Segoe UI", sans-serif;display:flex;flex-wrap:wrap;align-items:center;gap:10px 16px}
.hvu-bar .hvu-text{flex:1 1 260px;min-width:0}
.hvu-bar strong{display:block;color:#E2C27C;font-weight:700;font-size:14.5px}
.hvu-bar p{margin:4px 0 0;color:#D6E2EE;font-size:13px;white-space:pre-line;word-break:break-word;overflow-wrap:anywhere}
.hvu-bar p.hvu-note{color:#F3E6C4}
.hvu-bar .hvu-acts{display:flex;gap:8px;flex:0 0 auto}
.hvu-btn{border-radius:10px;padding:8px 16px;font:600 13.5px Inter, system-ui, sans-serif;cursor:pointer;border:1px solid #E2C27C}
.hvu-btn.hvu-go{background:#E2C27C;color:#011F36}
.hvu-btn.hvu-later{background:transparent;color:#E2C27C}
.hvu-btn:focus-visible{outline:2px solid #F6F9FC;outline-offset:2px}
.hvu-btn:disabled{opacity:.6;cursor:default}
.hvu-card{background:var(--surface, #012B4A);border:1px solid rgba(226,194,124,.22);border-radius:14px;padding:16px;
color:var(--text, #F6F9FC);display:flex;flex-wrap:wrap;align-items:center;gap:10px 16px}
.hvu-card .hvu-text{flex:1 1 220px;min-width:0}
.hvu-card h3{margin:0 0 4px;font-size:1.05rem;color:var(--text, #F6F9FC)}
.hvu-card p{margin:0;color:var(--muted, #B4C7DA);font-size:.9rem}
@media (max-width:480px){.hvu-bar .hvu-acts{flex-basis:100%}.hvu-bar .hvu-acts .hvu-btn{flex:1 1 0}}
`;

export function injectUpdateStyles(doc: Document | undefined = typeof document === 'undefined' ? undefined : document): void {
  if (!doc || doc.getElementById('hvu-css')) return;
  const style = doc.createElement('style');
  style.id = 'hvu-css';
  style.textContent = updateStyleSheet;
  (doc.head ?? doc.documentElement).appendChild(style);
}
