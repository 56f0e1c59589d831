#pragma once
// Scripted dialog answers for tests. When TESSELON_DIALOG_SCRIPT names a JSON file holding a list,
// the dialog plugin shows no native dialog: each open or save dialog, and each message box that
// asks (OK/Cancel, Yes/No), takes the next entry. Entries are a path, a list of paths or null
// (cancelled) for open and save, true or false for message boxes. Running out counts as cancelled.
// Plain information boxes (alert) ask nothing and take no entry.

#include <deque>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace shell {

class DialogScript {
public:
  static std::expected<DialogScript, std::string> from_json(std::string_view text);
  // Nothing when the variable is not set; an unreadable file gives an empty script (all cancelled)
  // and a warning on standard error.
  static std::optional<DialogScript> from_environment();

  Json next_open(bool multiple);  // null, a path, or a list of paths when `multiple`
  Json next_save();               // null or a path
  bool next_message();            // false when cancelled

private:
  std::optional<Json> next();
  std::deque<Json> answers_;
};

}  // namespace shell
