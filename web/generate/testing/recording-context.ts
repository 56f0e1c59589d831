// A stand-in 2D context that writes every drawing call and style change as one line of text,
// numbers to four decimals, so a painter's output can be compared whole.
import type { BackdropContext } from '../backdrops';

const number = (value: number) => String(Math.round(value * 10000) / 10000).replace(/^-0$/, '0');
const text = (value: unknown) => (typeof value === 'number' ? number(value) : String(value));

export function recordingContext(): { ctx: BackdropContext; log: string[] } {
  const log: string[] = [];
  let gradients = 0;
  const gradient = (kind: string, args: number[]) => {
    const name = `g${++gradients}`;
    log.push(`${name} = ${kind}(${args.map(number).join(', ')})`);
    return {
      addColorStop: (offset: number, colour: string) => log.push(`${name}.stop(${number(offset)}, ${colour})`),
      toString: () => name,
    } as unknown as CanvasGradient;
  };
  const call =
    (name: string) =>
    (...args: unknown[]) => {
      log.push(`${name}(${args.map(text).join(', ')})`);
    };
  const target: Record<string, unknown> = {
    createLinearGradient: (...args: number[]) => gradient('linear', args),
    createRadialGradient: (...args: number[]) => gradient('radial', args),
  };
  for (const name of ['fillRect', 'beginPath', 'moveTo', 'lineTo', 'arc', 'closePath', 'fill', 'stroke', 'save', 'restore', 'translate', 'rotate']) {
    target[name] = call(name);
  }
  const ctx = new Proxy(target, {
    set(_, key, value) {
      log.push(`${String(key)} = ${text(value)}`);
      return true;
    },
  }) as unknown as BackdropContext;
  return { ctx, log };
}
