// Browser-test commands, run in Node: a stand-in update service on 127.0.0.1 that answers each
// path from a table and records every request, so a page test can see exactly what was asked.
import { createServer, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { BrowserCommand } from 'vitest/node';

export interface StubAnswer {
  status: number;
  /** Sent as JSON unless it is already text. */
  body?: unknown;
  /** Answer this much later, to keep a check running. */
  delayMs?: number;
  /** Extra headers, such as a redirect's location. */
  headers?: Record<string, string>;
  /** Send this many bytes of a JSON text instead of the body. */
  bytes?: number;
  /** Send a JSON text that never ends instead of the body. */
  endless?: boolean;
}

/** A JSON text of `bytes` bytes naming the running version 0.3.0, sent piece by piece; an endless
 * one until the page hangs up. */
function sendBytes(response: ServerResponse, bytes: number): void {
  const piece = Buffer.alloc(64 * 1024, 0x20);
  const head = '{"version":"0.3.0"';
  let left = bytes - head.length - 1;
  response.write(head);
  const more = () => {
    while (left > 0 && !response.destroyed) {
      const part = left >= piece.length ? piece : piece.subarray(0, left);
      left -= part.length;
      if (!response.write(part)) return void response.once('drain', more);
    }
    if (!response.destroyed) response.end('}');
  };
  more();
}

interface Stub {
  server: Server;
  requests: string[];
}

const stubs = new Map<string, Stub>();

export const startUpdateStub: BrowserCommand<[Record<string, StubAnswer>]> = async (_context, routes) => {
  const requests: string[] = [];
  const server = createServer((request, response) => {
    const target = request.url ?? '';
    requests.push(target);
    const answer = routes[new URL(target, 'http://stub').pathname] ?? { status: 404, body: 'not here' };
    const timer = setTimeout(() => {
      // The page asks from another origin; a real service allows the program's own.
      response.setHeader('access-control-allow-origin', '*');
      for (const [name, value] of Object.entries(answer.headers ?? {})) response.setHeader(name, value);
      response.statusCode = answer.status;
      if (answer.bytes !== undefined || answer.endless) {
        sendBytes(response, answer.endless ? Infinity : answer.bytes!);
      } else if (answer.body !== undefined && answer.status !== 204) {
        response.end(typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body));
      } else {
        response.end();
      }
    }, answer.delayMs ?? 0);
    // A service that never answers must not keep the test run alive.
    timer.unref();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  stubs.set(base, { server, requests });
  return base;
};

export const updateStubRequests: BrowserCommand<[string]> = async (_context, base) => stubs.get(base)?.requests ?? [];

export const stopUpdateStub: BrowserCommand<[string]> = async (_context, base) => {
  const stub = stubs.get(base);
  stubs.delete(base);
  if (!stub) return;
  const closed = new Promise((resolve) => stub.server.close(resolve));
  stub.server.closeAllConnections();
  await closed;
};

declare module 'vitest/browser' {
  interface BrowserCommands {
    startUpdateStub: (routes: Record<string, StubAnswer>) => Promise<string>;
    updateStubRequests: (base: string) => Promise<string[]>;
    stopUpdateStub: (base: string) => Promise<void>;
  }
}
