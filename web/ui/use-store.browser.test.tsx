import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, test } from 'vitest';
import { createEditorStore, editorStore } from '../model/store';
import type { EditorState, EditorStore } from '../model/store';
import { EditorStoreContext, useCommands, useStore, useStoreOf } from './use-store';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.body.appendChild(document.createElement('div'));
const root = createRoot(host);
afterEach(() => act(() => root.render(null)));

function mount(store: EditorStore, selectors: Record<string, (s: EditorState) => unknown>) {
  const renders: Record<string, number> = {};
  const seen: Record<string, unknown> = {};
  const probes = Object.entries(selectors).map(([name, selector]) => {
    function Probe() {
      const value = useStoreOf(store, selector);
      renders[name] = (renders[name] ?? 0) + 1;
      seen[name] = value;
      return <span>{String(value)}</span>;
    }
    return <Probe key={name} />;
  });
  act(() => root.render(<>{probes}</>));
  return { renders, seen };
}

test('a component re-renders only when the value it selects changes', () => {
  const store = createEditorStore();
  const { renders } = mount(store, { name: (s) => s.project.name, time: (s) => s.time, main: (s) => s.project.main });
  expect(renders).toEqual({ name: 1, time: 1, main: 1 });

  act(() => store.setState({ time: 4 }));
  expect(renders).toEqual({ name: 1, time: 2, main: 1 });

  act(() => store.commit((p) => ({ ...p, name: 'Trip' })));
  expect(renders).toEqual({ name: 2, time: 2, main: 1 });

  act(() => store.commit((p) => p)); // nothing to do: nobody renders
  act(() => store.setState({ hint: 'Split: cut the clip at the playhead' }));
  expect(renders).toEqual({ name: 2, time: 2, main: 1 });
  expect(host.textContent).toBe('Trip4');
});

test('components of one render see the same state', () => {
  const store = createEditorStore();
  const { seen } = mount(store, { a: (s) => s.project, b: (s) => s.project });
  act(() => {
    store.commit((p) => ({ ...p, name: 'One' }));
    store.commit((p) => ({ ...p, name: 'Two' }));
  });
  expect(seen.a).toBe(store.getState().project);
  expect(seen.b).toBe(seen.a);
});

test('components read and edit the store their provider gives, and the program\'s store without one', () => {
  const own = createEditorStore();
  let addTitle = () => {};
  function Titles() {
    const count = useStore((s) => s.project.texts.length);
    const commands = useCommands();
    addTitle = () => commands.addTitle();
    return <span>{count}</span>;
  }
  act(() => root.render(<EditorStoreContext value={own}><Titles /></EditorStoreContext>));
  const programProject = editorStore.getState().project;
  act(() => addTitle());
  expect([host.textContent, own.getState().project.texts.length]).toEqual(['1', 1]);
  expect(editorStore.getState().project).toBe(programProject);

  act(() => root.render(<Titles />));
  expect(host.textContent).toBe(String(programProject.texts.length));
});
