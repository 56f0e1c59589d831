import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { page, userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it } from 'vitest';
import '../styles.css';
import { GuidedTour } from './guided-tour';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The wide layout's areas as the layouts mark them: a 56 px header with the export button at its
// right end, the 340 px library, the preview over a 300 px timeline, the 320 px inspector.
const layout = document.body.appendChild(document.createElement('div'));
layout.innerHTML = `
  <div style="position:fixed;inset:0 0 auto 0;height:56px"><span data-tour="export" style="position:absolute;right:16px;top:10px;width:104px;height:36px"></span></div>
  <div data-tour="library" style="position:fixed;left:0;top:56px;bottom:28px;width:340px"></div>
  <div data-tour="preview" style="position:fixed;left:340px;right:320px;top:56px;bottom:328px"></div>
  <div data-tour="timeline" style="position:fixed;left:340px;right:320px;bottom:28px;height:300px"></div>
  <div data-tour="inspector" style="position:fixed;right:0;top:56px;bottom:28px;width:320px"></div>`;

const host = document.body.appendChild(document.createElement('div'));
const root = createRoot(host);
let closed = 0;
const card = () => host.querySelector<HTMLElement>('[role="dialog"]')!;
const labels = () => [...card().querySelectorAll('button')].map((b) => b.textContent);
const press = (label: string) => act(() => [...card().querySelectorAll('button')].find((b) => b.textContent === label)!.click());
const place = () => ({ left: parseFloat(card().style.left), top: parseFloat(card().style.top) });

async function startTour(width: number, height = 920) {
  await page.viewport(width, height);
  closed = 0;
  act(() => root.render(<GuidedTour onClose={() => closed++} />));
}

afterEach(async () => {
  act(() => root.render(null));
  await page.viewport(1200, 800);
  layout.querySelector('[data-tour="missing-preview"]')?.setAttribute('data-tour', 'preview');
});

describe('the guided tour', () => {
  it('walks the five steps in the wide layout, the card beside or over each area', async () => {
    await startTour(1480);
    const seen = [];
    for (let step = 0; step < 5; step++) {
      seen.push({ title: card().querySelector('h3')!.textContent, ...place(), buttons: labels() });
      if (step < 4) press('Next');
    }
    expect(seen).toEqual([
      { title: '1. Your files and templates', left: 354, top: 76, buttons: ['Skip tour', 'Next'] },
      { title: '2. Preview', left: 360, top: 12, buttons: ['Skip tour', 'Back', 'Next'] },
      { title: '3. Timeline', left: 360, top: 392, buttons: ['Skip tour', 'Back', 'Next'] },
      { title: '4. Fix and style the selected clip', left: 806, top: 76, buttons: ['Skip tour', 'Back', 'Next'] },
      { title: '5. Export', left: 1006, top: 30, buttons: ['Skip tour', 'Back', 'Start editing'] },
    ]);
    const ring = host.querySelector<HTMLElement>('[data-testid="tour"] > div')!;
    expect([ring.style.left, ring.style.top, ring.style.width, ring.style.height]).toEqual(['1357px', '7px', '110px', '42px']);
    press('Back');
    expect(card().querySelector('h3')!.textContent).toBe('4. Fix and style the selected clip');
    press('Next');
    press('Start editing');
    expect(closed).toBe(1);
  });

  it.each([
    [705, { left: 354, top: 76 }],
    [704, { left: 20, top: 12 }],
  ])('%i px wide: the library\'s card', async (width, expected) => {
    await startTour(width);
    expect(place()).toEqual(expected);
  });

  it('650 px wide: compact bodies for steps 1, 3 and 4; resizing moves the card and switches the texts', async () => {
    await startTour(650);
    const bodies = [];
    for (let step = 0; step < 5; step++) {
      bodies.push(card().querySelector('p')!.textContent!.slice(0, 30));
      if (step < 4) press('Next');
    }
    expect(bodies).toEqual([
      'Tap Files to add photos, video',
      'Watch your movie here. Press S',
      'Your movie from left to right.',
      'Tap a clip on the timeline, th',
      'When you are happy, press Expo',
    ]);
    await page.viewport(1480, 920);
    await expect.poll(() => place()).toEqual({ left: 1006, top: 30 });
    press('Back');
    expect(card().querySelector('p')!.textContent).toMatch(/^Click a clip, then use this panel/);
  });

  it('a step whose area is missing shows its card in the middle with Skip; Escape ends the tour', async () => {
    layout.querySelector('[data-tour="preview"]')!.setAttribute('data-tour', 'missing-preview');
    await startTour(1480);
    press('Next');
    expect(place()).toEqual({ left: 570, top: 350 });
    expect(labels()).toEqual(['Skip tour', 'Back', 'Next']);
    await userEvent.keyboard('{Escape}');
    expect(closed).toBe(1);
  });

  it('an area of no size counts as missing', async () => {
    const library = layout.querySelector<HTMLElement>('[data-tour="library"]')!;
    library.style.width = '0px';
    await startTour(1480);
    expect(place()).toEqual({ left: 570, top: 350 });
    press('Skip tour');
    expect(closed).toBe(1);
    library.style.width = '340px';
  });
});
