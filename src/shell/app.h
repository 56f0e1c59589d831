#pragma once
// The shell's application builder: plugins, managed state and the host's command handler, then
// `run`, which opens the configured windows and runs the event loop on the calling thread.

#include <expected>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "shell/app_config.h"
#include "commands/command.h"
#include "shell/event_hub.h"
#include "shell/plugin.h"

namespace shell {

struct RunOptions {
  bool automation = false;  // driven by WebKitWebDriver: the session navigates, not the shell
};

class AppBuilder {
public:
  AppBuilder();  // makes this start's bridge key

  AppBuilder& plugin(Plugin plugin);
  AppBuilder& invoke_handler(CommandHandler handler);

  // One instance per type, alive as long as the builder.
  template <class T, class... Args>
  T& manage(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    T& reference = *object;
    state_[std::type_index(typeid(T))] = std::move(object);
    return reference;
  }
  template <class T>
  T& state() const {
    return *static_cast<T*>(state_.at(std::type_index(typeid(T))).get());
  }

  // Events to every window's page; usable from any thread, before and during `run`.
  EventSink& events();

  // Returns when the last window has closed; an error text when the shell cannot start.
  std::expected<void, std::string> run(const AppConfig& config, RunOptions options);

private:
  std::string key_;
  std::vector<Plugin> plugins_;
  CommandHandler host_;
  std::shared_ptr<EventHub> events_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> state_;
};

}  // namespace shell
