#pragma once
// The event channel from the host to the pages: emit a named event with a JSON payload to every
// window whose page listens to it. `emit` may be called from any thread.

#include <functional>
#include <memory>
#include <string>

#include "commands/command.h"
#include "shell/event_registry.h"

namespace shell {

class EventHub final : public EventSink {
public:
  using RunScript = std::function<void(const std::string& script)>;

  EventHub();
  void emit(std::string_view event, const Json& payload) override;
  // To one window's page only (its file drops).
  void emit_to(const std::string& label, std::string_view event, const Json& payload);

  // Main thread only.
  void attach_window(const std::string& label, RunScript run_script);
  void detach_window(const std::string& label);
  EventRegistry& registry();

private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace shell
