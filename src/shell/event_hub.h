#pragma once
// The script channel from the host to the pages: emit a named event with a JSON payload to every
// window whose page listens to it (`emit` may be called from any thread), or run a script in one
// window's page.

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
  // Runs a script in that window's page while the window is attached (main thread only); usable
  // after this hub has gone.
  RunScript page_of(const std::string& label) const;
  void detach_window(const std::string& label);
  EventRegistry& registry();

private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace shell
