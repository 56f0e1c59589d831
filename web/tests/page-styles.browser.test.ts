import { userEvent } from 'vitest/browser';
import { afterEach, expect, test } from 'vitest';
import '../styles.css';

const made: Element[] = [];
afterEach(() => made.splice(0).forEach((el) => el.remove()));

function add<K extends keyof HTMLElementTagNameMap>(tag: K, parent: Element = document.body): HTMLElementTagNameMap[K] {
  const el = parent.appendChild(document.createElement(tag));
  made.push(el);
  return el;
}

test('the page: ground and text colours, full height, no page scroll', () => {
  const root = add('div');
  root.id = 'root';
  add('div', root).style.height = '5000px';
  const body = getComputedStyle(document.body);
  expect([body.color, body.backgroundColor, body.overflow, body.marginTop]).toEqual(['rgb(232, 239, 246)', 'rgb(1, 43, 74)', 'hidden', '0px']);
  expect(body.fontFamily).toMatch(/^"Segoe UI Variable Display", "Segoe UI", system-ui/);
  expect(getComputedStyle(document.documentElement).fontFamily).toContain('"Segoe UI", Roboto');
  expect(root.getBoundingClientRect().height).toBe(window.innerHeight);
  expect(window.innerWidth - document.documentElement.clientWidth).toBe(0); // no page scroll bar
});

test('scroll bars inside panels are 10 px wide', () => {
  const panel = add('div');
  Object.assign(panel.style, { width: '200px', height: '100px', overflow: 'scroll' });
  expect(panel.offsetWidth - panel.clientWidth).toBe(10);
  expect(panel.offsetHeight - panel.clientHeight).toBe(10);
});

test('only text fields, text areas and lists allow selecting text', () => {
  const root = add('div');
  root.style.userSelect = 'none';
  root.style.webkitUserSelect = 'none';
  const [input, area, select, label] = [add('input', root), add('textarea', root), add('select', root), add('span', root)];
  expect([input, area, select, label].map((el) => getComputedStyle(el).userSelect)).toEqual(['text', 'text', 'text', 'none']);
  expect(getComputedStyle(input).colorScheme).toBe('dark');
});

test('keyboard focus draws the gold ring; a mouse click draws none', async () => {
  const before = add('button');
  before.textContent = 'Before';
  const button = add('button');
  button.textContent = 'Export';
  await userEvent.click(button);
  expect(document.activeElement).toBe(button);
  expect(getComputedStyle(button).outlineStyle).toBe('none');

  before.focus();
  await userEvent.keyboard('{Tab}');
  expect(document.activeElement).toBe(button);
  const ring = getComputedStyle(button);
  expect([ring.outlineStyle, ring.outlineWidth, ring.outlineColor, ring.outlineOffset]).toEqual(['solid', '2px', 'rgb(226, 194, 124)', '1px']);
});

test('design tokens become utilities with their exact colours', () => {
  const swatches = [
    ['bg-ink-950', 'rgb(1, 31, 54)'],
    ['bg-accent', 'rgb(226, 194, 124)'],
    ['bg-accent-soft', 'rgb(238, 217, 166)'],
    ['bg-trk-video', 'rgb(47, 111, 219)'],
    ['bg-stage-700', 'rgb(40, 40, 43)'],
    ['bg-slate-300', 'rgb(214, 226, 238)'],
    ['bg-red-950', 'rgb(69, 10, 10)'],
  ];
  const seen = swatches.map(([name]) => {
    const el = add('div');
    el.className = name;
    return [name, getComputedStyle(el).backgroundColor];
  });
  expect(seen).toEqual(swatches);
});
