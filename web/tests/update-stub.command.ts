// Browser-test commands, run in Node: a stand-in update service on 127.0.0.1 that answers each
// path from a table and records every request, so a page test can see exactly what was asked.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { BrowserCommand } from 'vitest/node';

export interface StubAnswer {
  status: number;
  /** Sent as JSON unless it is already text. */
  body?: unknown;
  /** Answer this much later, to keep a check running. */
  delayMs?: number;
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
    setTimeout(() => {
      // The page asks from another origin; a real service allows the program's own.
      response.setHeader('access-control-allow-origin', '*');
      response.statusCode = answer.status;
      if (answer.body !== undefined && answer.status !== 204) {
        response.end(typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body));
      } else {
        response.end();
      }
    }, answer.delayMs ?? 0);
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
  if (stub) await new Promise((resolve) => stub.server.close(resolve));
};

declare module 'vitest/browser' {
  interface BrowserCommands {
    startUpdateStub: (routes: Record<string, StubAnswer>) => Promise<string>;
    updateStubRequests: (base: string) => Promise<string[]>;
    stopUpdateStub: (base: string) => Promise<void>;
  }
}
