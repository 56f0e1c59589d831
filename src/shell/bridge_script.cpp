#include "shell/bridge_script.h"

namespace shell {
namespace {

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

  function invoke(cmd, args) {
    return new Promise((resolve, reject) => {
      const message = { cmd: String(cmd), args: args === undefined ? {} : args, key };
      post(message).then(resolve, (e) => reject(asError(e)));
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
  Object.defineProperty(window, '__TESSELON__', {
    value: Object.freeze({ invoke, listen, mediaBase }),
    enumerable: true,
  });
})();
)js";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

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

std::string event_dispatch_script(std::string_view event, std::span<const std::uint64_t> listeners,
                                  const Json& payload) {
  Json ids = Json::array();
  for (auto id : listeners) ids.push_back(id);
  return "window.__TESSELON_EVENT__&&window.__TESSELON_EVENT__(" + script_literal(std::string(event)) + "," +
         ids.dump() + "," + script_literal(payload) + ");";
}

}  // namespace shell
