import { confirmations, mountApp, openDialog, settle, shell, unmountApp } from './testing/app-harness';
import { enginesOf } from '../preview/panel-engines';
import { page, userEvent } from 'vitest/browser';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { editorStore } from '../model/store';
import { newMainClip, newProject, type Project } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { isTypingTarget } from './shortcuts';

const { commit, getState, loadProject, setState, undo } = editorStore;

const clipMedia = fakeMedia('video', 5);
const clips = [newMainClip(clipMedia), newMainClip(clipMedia)];
const savedAt = '/home/me/trip.tesselon';

/** A 25 fps movie of two 5 s clips, the first selected, the playhead at 2 s, history both ways. */
function prepare() {
  const base: Project = { ...newProject('A'), fps: 25, media: [clipMedia], main: clips };
  loadProject(base, savedAt);
  commit((p) => ({ ...p, name: 'B' }));
  commit((p) => ({ ...p, name: 'C' }));
  undo();
  setState({ time: 2, selection: { kind: 'main', id: clips[0].id }, playing: false, dirty: false });
  shell.calls.length = 0;
}

function observe() {
  const { project, time, playing, selection } = getState();
  return {
    dialog: openDialog(),
    name: project.name,
    main: project.main.length,
    texts: project.texts.length,
    time: Math.round(time * 1000) / 1000,
    playing,
    selected: selection?.kind ?? null,
    asks: shell.calls.filter((c) => c.command.startsWith('plugin:dialog')).map((c) => c.command),
    saves: shell.callsOf('write_text').filter((a) => a.path === savedAt).length,
  };
}
type Seen = ReturnType<typeof observe>;

function changes(before: Seen, after: Seen): Partial<Seen> {
  const out: Record<string, unknown> = {};
  for (const key of Object.keys(after) as (keyof Seen)[]) {
    if (JSON.stringify(before[key]) !== JSON.stringify(after[key])) out[key] = after[key];
  }
  return out as Partial<Seen>;
}

interface Row {
  keys: string;
  init: KeyboardEventInit;
  always?: boolean;
  change: Partial<Seen>;
  stops: boolean;
}

const ctrl = (key: string, shiftKey = false): KeyboardEventInit => ({ key, ctrlKey: true, shiftKey });
const rows: Row[] = [
  { keys: 'Ctrl+S', init: ctrl('s'), always: true, change: { saves: 1 }, stops: true },
  { keys: 'Ctrl+Shift+S', init: ctrl('S', true), always: true, change: { asks: ['plugin:dialog|save'] }, stops: true },
  { keys: 'Ctrl+E', init: ctrl('e'), always: true, change: { dialog: 'export' }, stops: true },
  { keys: 'Ctrl+O', init: ctrl('o'), always: true, change: { asks: ['plugin:dialog|open'] }, stops: true },
  { keys: 'Ctrl+I', init: ctrl('i'), always: true, change: { asks: ['plugin:dialog|open'] }, stops: true },
  { keys: 'Ctrl+Z', init: ctrl('z'), change: { name: 'A' }, stops: true },
  { keys: 'Ctrl+Shift+Z', init: ctrl('Z', true), change: { name: 'C' }, stops: true },
  { keys: 'Ctrl+Y', init: ctrl('y'), change: { name: 'C' }, stops: true },
  { keys: 'Ctrl+D', init: ctrl('d'), change: { main: 3 }, stops: true },
  { keys: 'Space', init: { key: ' ' }, change: { playing: true }, stops: true },
  { keys: 'Ctrl+Space', init: ctrl(' '), change: { playing: true }, stops: true },
  { keys: 'S', init: { key: 's' }, change: { main: 3 }, stops: false },
  { keys: 'Shift+S', init: { key: 'S', shiftKey: true }, change: { main: 3 }, stops: false },
  // The playhead goes to where the new title has faded in: 0.5 s after it.
  { keys: 'T', init: { key: 't' }, change: { texts: 1, selected: 'text', time: 2.5 }, stops: false },
  { keys: 'Delete', init: { key: 'Delete' }, change: { main: 1, selected: null }, stops: false },
  { keys: 'Backspace', init: { key: 'Backspace' }, change: { main: 1, selected: null }, stops: false },
  { keys: 'Left', init: { key: 'ArrowLeft' }, change: { time: 1.96 }, stops: true },
  { keys: 'Right', init: { key: 'ArrowRight' }, change: { time: 2.04 }, stops: true },
  { keys: 'Shift+Right', init: { key: 'ArrowRight', shiftKey: true }, change: { time: 3 }, stops: true },
  { keys: 'Home', init: { key: 'Home' }, change: { time: 0 }, stops: false },
  { keys: 'End', init: { key: 'End' }, change: { time: 10 }, stops: false },
  { keys: 'Escape', init: { key: 'Escape' }, change: { selected: null }, stops: false },
  { keys: 'F1', init: { key: 'F1' }, change: { dialog: 'help' }, stops: true },
];

const contexts = ['page', 'text field', 'slider', 'checkbox', 'button', 'open dialog'] as const;
type Context = (typeof contexts)[number];

const fields = document.body.appendChild(document.createElement('div'));
fields.innerHTML = `<input type="text" value="Trip"><input type="range" min="0" max="10" value="5"><input type="checkbox"><button type="button">Go</button>`;
const [textField, slider, checkbox, button] = [...fields.children] as HTMLElement[];
const targets: Record<Context, () => HTMLElement> = {
  page: () => document.body,
  'text field': () => textField,
  slider: () => slider,
  checkbox: () => checkbox,
  button: () => button,
  'open dialog': () => document.body,
};

function expected(row: Row, context: Context) {
  const blocked =
    (!row.always && (context === 'text field' || context === 'open dialog')) || (context === 'slider' && ['Home', 'End'].includes(row.keys));
  if (blocked) return { change: {}, stops: false };
  return { change: row.change, stops: row.stops };
}

async function closeDialogs() {
  while (openDialog() !== '') {
    (document.querySelector('[role="dialog"] button[aria-label="Close"]') as HTMLElement).click();
    await settle(10);
  }
}

beforeAll(async () => {
  await page.viewport(1480, 920);
  await mountApp();
  // The keys are under test, not playback: without its clock the playhead stays where a key put it.
  for (const engine of enginesOf(editorStore)) engine.stop();
});
afterAll(() => unmountApp());

test.each(contexts)('every shortcut with the focus on %s: what changes and whether the web view’s own action is stopped', async (context) => {
  const seen: unknown[] = [];
  const want: unknown[] = [];
  for (const row of rows) {
    await closeDialogs();
    prepare();
    if (context === 'open dialog') {
      page.getByText('? Help').element().dispatchEvent(new MouseEvent('click', { bubbles: true }));
      await settle(10);
    }
    const target = targets[context]();
    target.focus();
    const before = observe();
    const event = new KeyboardEvent('keydown', { ...row.init, bubbles: true, cancelable: true });
    target.dispatchEvent(event);
    // Stopped again at once, before the preview engine moves the playhead on.
    const playing = getState().playing;
    setState({ playing: false });
    await settle(15);
    seen.push([context, row.keys, changes(before, { ...observe(), playing }), event.defaultPrevented]);
    const { change, stops } = expected(row, context);
    want.push([context, row.keys, change, stops]);
  }
  await closeDialogs();
  expect(seen).toEqual(want);
});

test.each([
  ['a text field', 'input', true],
  ['a text area', 'textarea', true],
  ['a list', 'select', true],
  ['a number field', 'input:number', true],
  ['a slider', 'input:range', false],
  ['a checkbox', 'input:checkbox', false],
  ['a colour field', 'input:color', false],
  ['a button', 'button', false],
])('typing in %s: %s', (_, spec, typing) => {
  const [tag, type] = spec.split(':');
  const el = document.createElement(tag);
  if (type) (el as HTMLInputElement).type = type;
  expect(isTypingTarget(el)).toBe(typing);
});

test('real keys: in a text field Space and Delete edit the text while Ctrl+S saves', async () => {
  prepare();
  await userEvent.click(textField);
  (textField as HTMLInputElement).setSelectionRange(4, 4);
  await userEvent.keyboard(' x{Backspace}{Backspace}');
  await userEvent.keyboard('{Control>}s{/Control}');
  await settle(20);
  expect([(textField as HTMLInputElement).value, getState().project.main.length, getState().playing, observe().saves]).toEqual(['Trip', 2, false, 1]);
});

test('real keys: on a focused slider the arrows step the playhead and leave the slider; Home and End set the slider only', async () => {
  prepare();
  slider.focus();
  await userEvent.keyboard('{ArrowRight}');
  expect([getState().time, (slider as HTMLInputElement).value]).toEqual([2.04, '5']);
  await userEvent.keyboard('{Home}');
  expect([getState().time, (slider as HTMLInputElement).value]).toEqual([2.04, '0']);
  await userEvent.keyboard('{End}');
  expect([getState().time, (slider as HTMLInputElement).value]).toEqual([2.04, '10']);
});

test('real keys: Space plays instead of pressing a focused button or ticking a checkbox', async () => {
  prepare();
  let pressed = 0;
  button.onclick = () => pressed++;
  button.focus();
  await userEvent.keyboard(' ');
  checkbox.focus();
  await userEvent.keyboard(' ');
  expect([pressed, (checkbox as HTMLInputElement).checked, getState().playing]).toEqual([0, false, false]);
});

test('holding Ctrl+S, Ctrl+O or Ctrl+I asks for one file, not one per repeat', async () => {
  prepare();
  setState({ filePath: null });
  confirmations.asked.length = 0;
  await userEvent.keyboard('{Control>}{s>4/}{o>4/}{i>4/}{/Control}');
  await settle(30);
  expect(observe().asks).toEqual(['plugin:dialog|save', 'plugin:dialog|open', 'plugin:dialog|open']);
});
