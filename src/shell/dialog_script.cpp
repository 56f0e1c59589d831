/*
 * Replays scripted dialog answers from one queue: the list is split into entries once, and
 * next_open, next_save and next_message each take one from the front through next. Because they
 * share that queue, the entries must stand in the order the dialogs come up. An entry is used up
 * even when its kind does not fit the dialog, and it then reads as cancelled.
 */
#include "shell/dialog_script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace shell {

std::expected<DialogScript, std::string> DialogScript::from_json(std::string_view text) {
  Json list = Json::parse(text, nullptr, false);
  if (list.is_discarded() || !list.is_array()) return std::unexpected("the dialog script must be a JSON list");
  DialogScript script;
  for (auto& entry : list) script.answers_.push_back(std::move(entry));
  return script;
}

std::optional<DialogScript> DialogScript::from_environment() {
  const char* file = std::getenv("TESSELON_DIALOG_SCRIPT");
  if (!file || !*file) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto script = in ? from_json(text.str()) : std::unexpected(std::string("cannot read the file"));
  if (!script) {
    std::fprintf(stderr, "tesselon: dialog script %s: %s; every dialog counts as cancelled\n", file,
                 script.error().c_str());
    // Not nullopt, which stands for a variable that is unset or empty.
    return DialogScript{};
  }
  return std::move(*script);
}

std::optional<Json> DialogScript::next() {
  if (answers_.empty()) return std::nullopt;
  Json entry = std::move(answers_.front());
  answers_.pop_front();
  return entry;
}

Json DialogScript::next_open(bool multiple) {
  auto entry = next();
  if (!entry || entry->is_null()) return nullptr;
  // Members that are not strings are dropped: ["a", 3, "b"] gives ["a", "b"], or just "a" without
  // `multiple`. A list left empty counts as cancelled.
  Json paths = Json::array();
  if (entry->is_string()) paths.push_back(*entry);
  if (entry->is_array())
    for (const auto& p : *entry)
      if (p.is_string()) paths.push_back(p);
  if (paths.empty()) return nullptr;
  return multiple ? paths : paths.front();
}

Json DialogScript::next_save() {
  auto entry = next();
  if (entry && entry->is_string()) return *entry;
  if (entry && entry->is_array() && !entry->empty() && entry->front().is_string()) return entry->front();
  return nullptr;
}

bool DialogScript::next_message() {
  auto entry = next();
  return entry && entry->is_boolean() && entry->get<bool>();
}

}  // namespace shell
