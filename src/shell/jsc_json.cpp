#include "shell/jsc_json.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/glib_handles.h"

namespace shell {
namespace {

constexpr int kDeepest = 64;

// The kinds JSON.stringify leaves out of objects and writes as null in arrays.
bool skipped(JSCValue* value) {
  return jsc_value_is_undefined(value) || jsc_value_is_function(value);
}

// JSON.stringify writes a number as JavaScript prints it, and a JSON reader keeps whole numbers
// whole (unsigned when not negative).
Json number_of(JSCValue* value) {
  const double number = jsc_value_to_double(value);
  if (!std::isfinite(number)) return nullptr;
  constexpr double exact = 9007199254740992.0;  // 2^53: every whole number up to it prints exactly
  if (number == std::trunc(number) && std::fabs(number) <= exact) {
    if (number >= 0) return static_cast<std::uint64_t>(number);
    return static_cast<std::int64_t>(number);
  }
  return Json::parse(glib::take_string(jsc_value_to_string(value)), nullptr, false);
}

// With its length: a string may hold NUL characters.
std::string string_of(JSCValue* value) {
  glib::GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return data ? std::string(data, size) : std::string();
}

std::optional<Json> read(JSCValue* value, int depth) {
  if (depth > kDeepest) return std::nullopt;
  if (jsc_value_is_null(value) || jsc_value_is_undefined(value)) return Json(nullptr);
  if (jsc_value_is_boolean(value)) return Json(static_cast<bool>(jsc_value_to_boolean(value)));
  if (jsc_value_is_number(value)) return number_of(value);
  if (jsc_value_is_string(value)) return Json(string_of(value));
  if (jsc_value_is_array(value)) {
    glib::GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
    const int count = length ? jsc_value_to_int32(length.get()) : 0;
    Json array = Json::array();
    for (int i = 0; i < count; ++i) {
      glib::GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, static_cast<guint>(i)));
      if (!item || skipped(item.get())) {
        array.push_back(nullptr);
        continue;
      }
      auto read_item = read(item.get(), depth + 1);
      if (!read_item) return std::nullopt;
      array.push_back(std::move(*read_item));
    }
    return array;
  }
  if (jsc_value_is_object(value)) {
    Json object = Json::object();
    glib::GStrvPtr names(jsc_value_object_enumerate_properties(value));
    for (gchar** name = names.get(); name && *name; ++name) {
      glib::GObjectPtr<JSCValue> field(jsc_value_object_get_property(value, *name));
      if (!field || skipped(field.get())) continue;
      auto read_field = read(field.get(), depth + 1);
      if (!read_field) return std::nullopt;
      object[*name] = std::move(*read_field);
    }
    return object;
  }
  return Json(nullptr);
}

}  // namespace

std::optional<Json> json_of(JSCValue* value) { return value ? read(value, 0) : std::nullopt; }

}  // namespace shell
