// The query to the update service: the update endpoint first, then the plain `latest.json`.
// It never fails. Its answer tells three outcomes apart: a newer version (an `UpdateInfo`), no
// newer version (null), and a service that gave no usable answer at all (undefined), which the
// checker reports as a check that could not run rather than as "the newest version".
import { compareVersions } from './versions';
import { updateServiceBaseUrl } from '../settings';

export interface UpdateInfo {
  version: string;
  date: string | null;
  notes: string;
  /** Only ever a secure web link. */
  url: string | null;
  required: boolean;
  minVersion: string | null;
  requiredNote: string;
}

/** An update, no update (null), or no usable answer (undefined). */
export type ServiceAnswer = UpdateInfo | null | undefined;

export interface UpdateQuery {
  product: string;
  version: string;
  platform: string;
  base?: string;
  fetch?: typeof fetch;
  /** How long the whole query may take, answers included; 15 s unless a test says otherwise. */
  timeoutMs?: number;
}

/** A service that keeps the check waiting longer than this could not be reached. */
export const serviceTimeoutMs = 15_000;
/** An answer is a small JSON record; anything larger is not the service's. */
export const largestAnswerBytes = 1_000_000;

const loopbackHosts = new Set(['127.0.0.1', 'localhost', '[::1]']);

/** The service is reached over https only; plain http only on this machine's loopback address. */
export function isAllowedServiceBase(base: string): boolean {
  try {
    const url = new URL(base);
    return url.protocol === 'https:' || (url.protocol === 'http:' && loopbackHosts.has(url.hostname));
  } catch {
    return false;
  }
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const secureLink = (value: unknown): string | null =>
  typeof value === 'string' && /^https:\/\//i.test(value) ? value : null;
const orNull = (value: string): string | null => (value === '' ? null : value);

type Json = Record<string, unknown>;

/** The answer's text, or undefined once it grows past `largestAnswerBytes`. */
async function boundedText(response: Response): Promise<string | undefined> {
  if (Number(response.headers.get('content-length') ?? 0) > largestAnswerBytes) return undefined;
  if (!response.body) return response.text();
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > largestAnswerBytes) {
      await reader.cancel();
      return undefined;
    }
    chunks.push(value);
  }
  const whole = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    whole.set(chunk, at);
    at += chunk.byteLength;
  }
  return new TextDecoder().decode(whole);
}

/**
 * A 2xx answer's JSON object; undefined for any other status, a failed request, unreadable JSON,
 * an answer too large or too slow. Redirects are refused: each hop would need the rule of
 * `isAllowedServiceBase`, and a redirected request cannot be looked at before it is followed.
 */
async function getJson(fetcher: typeof fetch, url: string, signal: AbortSignal): Promise<{ status: number; json?: Json } | undefined> {
  try {
    const response = await fetcher(url, { cache: 'no-store', redirect: 'error', signal });
    if (response.status === 204) return { status: 204 };
    if (response.status < 200 || response.status > 299) return undefined;
    const text = await boundedText(response);
    if (text === undefined) return undefined;
    const json: unknown = JSON.parse(text);
    return json !== null && typeof json === 'object' && !Array.isArray(json) ? { status: response.status, json: json as Json } : undefined;
  } catch {
    return undefined;
  }
}

// Dotted numbers, perhaps with a pre-release or build tail ("1.2.3-beta").
const versionForm = /^\d+(?:\.\d+)*(?:[-+][0-9A-Za-z.-]+)?$/;

/**
 * An answer without a version text (`{}`, a version that is a number or a word) lacks what the
 * check needs: it is unusable, and never read as "no update", which would tell the user that the
 * running version is the newest when nothing was checked.
 */
const hasUsableVersion = (json: Json): boolean => typeof json.version === 'string' && versionForm.test(json.version);

function isNewer(json: Json, running: string): boolean {
  const version = text(json.version);
  return version !== '' && compareVersions(version, running) > 0;
}

function fromEndpoint(json: Json): UpdateInfo {
  return {
    version: text(json.version),
    date: orNull(text(json.pub_date).slice(0, 10)),
    notes: text(json.notes),
    url: secureLink(json.url) ?? secureLink(json.page),
    // Only the JSON value true: a text such as "false" must not make an update compulsory.
    required: json.required === true,
    minVersion: orNull(text(json.min_version)),
    requiredNote: text(json.required_note),
  };
}

function fromLatest(json: Json, running: string, platformId: string): UpdateInfo {
  const files = json.files !== null && typeof json.files === 'object' ? (json.files as Json) : {};
  const minVersion = orNull(text(json.min_version));
  return {
    version: text(json.version),
    date: orNull(text(json.date)),
    notes: text(json.notes),
    url: secureLink(Object.hasOwn(files, platformId) ? files[platformId] : undefined) ?? secureLink(json.page),
    required: json.required === true && minVersion !== null && compareVersions(running, minVersion) < 0,
    minVersion,
    requiredNote: '',
  };
}

export async function checkServerForUpdate(query: UpdateQuery): Promise<ServiceAnswer> {
  const base = query.base ?? updateServiceBaseUrl;
  const fetcher = query.fetch ?? fetch;
  if (!isAllowedServiceBase(base)) return undefined;
  const product = encodeURIComponent(query.product);
  const search = new URLSearchParams({ current: query.version, target: query.platform });

  const signal = AbortSignal.timeout(query.timeoutMs ?? serviceTimeoutMs);

  const endpoint = await getJson(fetcher, `${base}/${product}/update?${search}`, signal);
  if (endpoint?.status === 204) return null;
  if (endpoint?.json && hasUsableVersion(endpoint.json)) {
    return isNewer(endpoint.json, query.version) ? fromEndpoint(endpoint.json) : null;
  }

  const latest = await getJson(fetcher, `${base}/${product}/latest.json`, signal);
  if (latest?.json && hasUsableVersion(latest.json)) {
    return isNewer(latest.json, query.version) ? fromLatest(latest.json, query.version, query.platform) : null;
  }
  return undefined;
}
