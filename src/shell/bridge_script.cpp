/*
 * Builds the JavaScript that joins a page to the host. bridge_script fills the markers of a
 * template that keeps two maps in the page, one of pending calls and one of event listeners.
 * answer_script and event_dispatch_script later produce calls of the two functions the template
 * defines on window for settling a call and for dispatching an event, so names and argument order
 * have to agree on both sides. Apart from the numeric listener ids, values enter the script text
 * through script_literal.
 */
#include "shell/bridge_script.h"

namespace shell {
namespace {

// The opening check matters because the window properties are fixed once defined, so a second run
// would throw. invoke stores its resolve and reject before posting, and settle removes them, so a
// second answer to the same call is ignored. Undefined members are dropped but undefined items
// become null: {a: undefined, b: [undefined]} is sent as {b: [null]}. listen stores the handler
// before asking the host, so an event that overtakes the reply still reaches it, and removes it if
// the host refuses. dispatch catches what a handler throws so that the remaining ones still run.
constexpr std::string_view kBridgeTemplate = R"js((() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__TESSELON__')) return;
  const key = @KEY@;
  const mediaBase = @MEDIA_BASE@;
  const channel = window.webkit.messageHandlers[@HANDLER@];
  const post = channel.postMessage.bind(channel);
  const listeners = new Map();
  let nextListener = 1;

  const asError = (e) => (e instanceof Error ? e : new Error(typeof e === 'string' ? e : String(e)));

  // The host reads plain data only. Anything else (a function, a symbol, a page element, a value
  // whose getter throws) would leave the call unanswered, and very deep nesting would end the
  // page's process, so such arguments are refused here with the reason.
  const deepest = 64;
  // The host takes text as UTF-8, which cannot hold a lone surrogate: such text is refused here
  // (and by the host) rather than arriving cut short.
  const loneSurrogate = /\p{Cs}/u;
  function wholeText(text, where) {
    if (loneSurrogate.test(text)) throw new TypeError(`${where} holds text that is not valid Unicode (a lone surrogate)`);
    return text;
  }
  function plainCopy(value, where, depth) {
    if (typeof value === 'string') return wholeText(value, where);
    if (value === null || typeof value === 'boolean' || typeof value === 'number') return value;
    if (typeof value !== 'object') throw new TypeError(`${where} is ${typeof value === 'undefined' ? 'undefined' : 'a ' + typeof value}`);
    if (depth >= deepest) throw new TypeError(`${where} is nested more than ${deepest} levels deep`);
    if (Array.isArray(value)) {
      const copy = [];
      for (let i = 0; i < value.length; i++) {
        const item = value[i];
        copy.push(item === undefined ? null : plainCopy(item, `${where}[${i}]`, depth + 1));
      }
      return copy;
    }
    const prototype = Object.getPrototypeOf(value);
    if (prototype !== Object.prototype && prototype !== null) throw new TypeError(`${where} is not plain data`);
    const copy = {};
    for (const name of Object.keys(value)) {
      wholeText(name, `${where} name`);
      let item;
      try {
        item = value[name];
      } catch (e) {
        throw new TypeError(`${where}.${name} cannot be read: ${asError(e).message}`);
      }
      if (item !== undefined) copy[name] = plainCopy(item, `${where}.${name}`, depth + 1);
    }
    return copy;
  }

  // An answer the host has ready while its message handler runs comes back as the reply, as JSON
  // text; a later one comes as a call of __TESSELON_ANSWER__ with the call's name, after the web
  // view has replied `undefined`. The names start with a mark of this page, so an answer meant for
  // a page that has since been left settles nothing here.
  const calls = new Map();
  const callMark = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(36)).join('');
  let nextCall = 1;
  function settle(call, ok, value) {
    const pending = calls.get(call);
    if (!pending) return;
    calls.delete(call);
    if (ok) pending.resolve(value);
    else pending.reject(asError(value));
  }

  function invoke(cmd, args) {
    return new Promise((resolve, reject) => {
      const name = String(cmd);
      let plain;
      try {
        plain = args === undefined ? {} : plainCopy(args, 'args', 0);
      } catch (e) {
        reject(new TypeError(`Command ${name} not sent: ${asError(e).message}`));
        return;
      }
      const call = `${callMark}-${nextCall++}`;
      calls.set(call, { resolve, reject });
      post({ cmd: name, args: plain, key, call }).then(
        (answer) => {
          if (answer !== undefined) settle(call, true, JSON.parse(answer));
        },
        (e) => settle(call, false, e),
      );
    });
  }

  async function listen(event, handler) {
    if (typeof handler !== 'function') throw new TypeError('listen: the handler must be a function');
    const name = String(event);
    const id = nextListener++;
    listeners.set(id, { name, handler });
    try {
      await invoke('plugin:event|listen', { event: name, handler: id });
    } catch (e) {
      listeners.delete(id);
      throw e;
    }
    let live = true;
    return () => {
      if (!live) return Promise.resolve();
      live = false;
      listeners.delete(id);
      return invoke('plugin:event|unlisten', { event: name, eventId: id }).then(() => undefined, () => undefined);
    };
  }

  function dispatch(event, ids, payload) {
    for (const id of ids) {
      const entry = listeners.get(id);
      if (!entry || entry.name !== event) continue;
      try {
        entry.handler({ event, id, payload });
      } catch (e) {
        if (typeof reportError === 'function') reportError(e); else console.error(e);
      }
    }
  }

  Object.defineProperty(window, '__TESSELON_EVENT__', { value: dispatch });
  Object.defineProperty(window, '__TESSELON_ANSWER__', { value: settle });
  Object.defineProperty(window, '__TESSELON__', {
    value: Object.freeze({ invoke, listen, mediaBase }),
    enumerable: true,
  });
})();
)js";

// Replaces each occurrence of `from`, which must not be empty. The search resumes behind the
// inserted text, so a replacement that contains the marker itself is not expanded again and the
// loop ends.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// Writes compact JSON with non-ASCII text left as it is. A string comes out with its quotes and
// escapes, so a"b becomes "a\"b"; that is why the template's markers stand without quotes.
std::string script_literal(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string bridge_script(std::string_view key, std::string_view media_base) {
  std::string script(kBridgeTemplate);
  // The key last: its alphabet includes "@", so nothing is searched for after it is in place.
  replace_all(script, "@HANDLER@", script_literal(std::string(kMessageHandlerName)));
  replace_all(script, "@MEDIA_BASE@", script_literal(std::string(media_base)));
  replace_all(script, "@KEY@", script_literal(std::string(key)));
  return script;
}

// Success passes true and the JSON value, failure passes false and the error text, which settle
// wraps in an Error. For the call "k-1" and the value 5 the arguments are "k-1",true,5. The &&
// test makes the script do nothing in a page that has no bridge.
std::string answer_script(std::string_view call, const Answer& answer) {
  const std::string settled = answer ? "true," + script_literal(*answer) : "false," + script_literal(answer.error());
  return "window.__TESSELON_ANSWER__&&window.__TESSELON_ANSWER__(" + script_literal(std::string(call)) + "," + settled +
         ");";
}

// Names the listener ids along with the event because the page checks both: dispatch skips an id
// that has been removed or was registered for another event. An empty list calls no handler.
std::string event_dispatch_script(std::string_view event, std::span<const std::uint64_t> listeners,
                                  const Json& payload) {
  Json ids = Json::array();
  for (auto id : listeners) ids.push_back(id);
  // The ids are plain integers, so they need no handling of invalid UTF-8, unlike the event name
  // and the payload.
  return "window.__TESSELON_EVENT__&&window.__TESSELON_EVENT__(" + script_literal(std::string(event)) + "," +
         ids.dump() + "," + script_literal(payload) + ");";
}

}  // namespace shell
