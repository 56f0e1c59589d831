/*
 * Delivers events by looking up a window's listener ids in the registry and handing a dispatch
 * script to that window's RunScript. Windows and registry sit in one shared State, which queued
 * work and the functions from page_of hold on to, so both may outlive the hub. A window without
 * listeners for the event gets no script.
 */
#include "shell/event_hub.h"

#include <map>

#include "shell/bridge_script.h"
#include "shell/main_thread.h"

namespace shell {

struct EventHub::State {
  EventRegistry registry;
  std::map<std::string, RunScript> windows;
};

EventHub::EventHub() : state_(std::make_shared<State>()) {}

void EventHub::emit(std::string_view event, const Json& payload) {
  // The name and payload are copied because the caller's may be gone when this runs.
  run_on_main([state = state_, event = std::string(event), payload]() {
    for (const auto& [label, run_script] : state->windows) {
      auto ids = state->registry.listeners(label, event);
      if (!ids.empty()) run_script(event_dispatch_script(event, ids, payload));
    }
  });
}

void EventHub::emit_to(const std::string& label, std::string_view event, const Json& payload) {
  run_on_main([state = state_, label, event = std::string(event), payload]() {
    auto window = state->windows.find(label);
    if (window == state->windows.end()) return;
    auto ids = state->registry.listeners(label, event);
    if (!ids.empty()) window->second(event_dispatch_script(event, ids, payload));
  });
}

void EventHub::attach_window(const std::string& label, RunScript run_script) {
  state_->windows[label] = std::move(run_script);
}

EventHub::RunScript EventHub::page_of(const std::string& label) const {
  // Looked up at each call, so a script for a window detached since then is dropped.
  return [state = state_, label](const std::string& script) {
    auto window = state->windows.find(label);
    if (window != state->windows.end()) window->second(script);
  };
}

void EventHub::detach_window(const std::string& label) {
  state_->windows.erase(label);
  state_->registry.clear(label);
}

EventRegistry& EventHub::registry() { return state_->registry; }

}  // namespace shell
